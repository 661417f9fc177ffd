/*
 * Makes a web address from the configured base address, a parameter format and column values of
 * the selected parcels, then shows it in an embedded browser or hands it to the system's browser.
 * UpdateLaunchURLTab serves the tab and cmdLaunchURL_Click the button; both get the address from
 * BuildURLAddress, which reports its own errors and answers with an empty text. On either path an
 * address is opened only if its scheme equals the base address's. The embedded view is made at the
 * first show() and then kept, and the address last given to show() is remembered for messages that
 * come later.
 */
#include "outside/WebPage.h"

#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/state/ProgramState.h"
#include "base/errors/modMessaging.h"
#include "outside/ParcelColumnValues.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/BrowserEnvironment.h"
#include "platform/ui/TabControl.h"

#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QRegularExpression>
#include <QUrl>

// Finds its page among the tabs by object name. Without tabs or page no button is made and m_page
// stays null, which makes show() stop after noting the address.
WebPage::WebPage(ProgramState &state, TabControl *tabs, std::function<QStringList()> selectedIds,
                 std::function<int()> gridRowCount, QObject *parent)
    : QObject(parent), m_state(state), m_tabs(tabs), m_selectedIds(std::move(selectedIds)),
      m_gridRowCount(std::move(gridRowCount))
{
    QWidget *page = tabs ? tabs->findChild<QWidget *>(QStringLiteral("elastLaunchURL")) : nullptr;
    if (!page)
        return;
    // The browser fills the page once an address is to be loaded (browser());
    // until then a stretch holds its place. The button stands below it at
    // the right.
    m_page = page;
    auto *layout = qobject_cast<QBoxLayout *>(page->layout());
    if (!layout) {
        layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    // Remembers the stretch's index, which browser() uses to swap the view in; nothing may later
    // be inserted above it in this layout.
    m_browserSlot = layout->count();
    layout->addStretch(1);
    m_button = new QPushButton(QStringLiteral("Launch Default Browser"), page);
    m_button->setObjectName(QStringLiteral("cmdLaunchURL"));
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(m_button);
    layout->addLayout(row);
    connect(m_button, &QPushButton::clicked, this, [this] { cmdLaunchURL_Click(); });
}

// Gives the existing view, or makes it on the first call; null when there is no page.
QWebEngineView *WebPage::browser()
{
    if (m_browser || !m_page)
        return m_browser;
    // Making the control costs tenths of a second and a hundred megabytes
    // once its engine starts (and its OpenGL context is made then,
    // BrowserEnvironment): a register that loads no address never pays it.
    auto *view = new QWebEngineView(m_page);
    view->setObjectName(QStringLiteral("webLaunchURL"));
    view->installEventFilter(this);
    if (auto *layout = qobject_cast<QBoxLayout *>(m_page->layout())) {
        // takeAt hands the layout item over to the caller, so it is deleted here. The view then
        // takes the same index and stretch, which keeps the button row below it.
        delete layout->takeAt(m_browserSlot);
        layout->insertWidget(m_browserSlot, view, 1);
    }
    m_browser = view;
    watch(view);
    return m_browser;
}

void WebPage::watch(QWebEngineView *view)
{
    // The browser shows its own page for an address that does not answer or
    // answers with an error; for what it cannot show it would stay blank.
    QWebEnginePage *page = view->page();
    connect(page->profile(), &QWebEngineProfile::downloadRequested, view,
            [this, page](QWebEngineDownloadRequest *download) {
                // The signal belongs to the profile, which other pages may share; their downloads
                // are left alone.
                if (download->page() != page)
                    return;
                download->cancel();
                notShown(QStringLiteral("it answers with a file (") + download->mimeType() +
                         QStringLiteral("), not a page. Launch Default Browser opens it."));
            });
    connect(page, &QWebEnginePage::renderProcessTerminated, view,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                // An orderly end of the process needs no message; any other end replaces the page
                // with one.
                if (status != QWebEnginePage::NormalTerminationStatus)
                    notShown(QStringLiteral("the browser's page process ended."));
            });
}

// Names the address last passed to show(). The whole sentence is escaped after it is joined, so a
// "<" or "&" in the address or the reason appears as text.
void WebPage::notShown(const QString &why)
{
    if (m_browser)
        m_browser->setHtml(QStringLiteral("<p>") +
                           (QStringLiteral("The address ") + ErrorText::Head(m_shown) +
                            QStringLiteral(" was not shown: ") + why)
                               .toHtmlEscaped() +
                           QStringLiteral("</p>"));
}

// Finds the first "<...>" only. In "?pin=<PIN>&v=1" the brackets are at 5 and 9, giving the
// placeholder "<PIN>" and the column "PIN". When it returns false, both outputs are untouched.
bool WebPage::FindPlaceholder(const QString &format, QString &placeholder, QString &column)
{
    const int p1 = int(format.indexOf(QLatin1Char('<')));
    if (p1 < 0)
        return false;
    const int p2 = int(format.indexOf(QLatin1Char('>'), p1));
    if (p2 < 0)
        return false;
    placeholder = format.mid(p1, p2 - p1 + 1);
    column = format.mid(p1 + 1, p2 - p1 - 1);
    return true;
}

// With several values allowed, the format is cut at the placeholder and the values are joined
// between the pieces: "?pin=<PIN>&v=1" with 12 and 15 and the delimiter "," gives "?pin=12,15&v=1"
// after the base address. Otherwise only the first value is used.
QString WebPage::FillAddress(const UrlSettings &settings, const QString &placeholder,
                             const QStringList &values)
{
    QString text;
    if (settings.AllowMultiple) {
        const QStringList pieces = settings.ParameterFormat.split(placeholder);
        for (const QString &value : values) {
            if (text.isEmpty())
                text = pieces.value(0) + value;
            else
                text += settings.MultipleDelimiter + value;
        }
        text += pieces.value(1);
    } else {
        text = QString(settings.ParameterFormat).replace(placeholder, values.value(0));
    }
    return settings.BaseURL + text;
}

QString WebPage::BuildURLAddress(const QStringList &ids)
{
    // Declared outside the try block so that the handler can report the statement, which is still
    // empty if the error came before it was built.
    QString query;
    try {
        QString placeholder, column;
        if (!FindPlaceholder(m_state.urlSettings.ParameterFormat, placeholder, column))
            throw ProgramError(ErrorNumber::InvalidProcedureCall);
        QStringList idList;
        for (const QString &id : ids) {
            bool ok = false;
            // Each id is turned into a number and back, so the statement gets plain digits: " 007
            // " becomes "7", and anything that is no whole number stops with a TypeMismatch.
            const qlonglong n = id.trimmed().toLongLong(&ok);
            if (!ok)
                throw ProgramError(ErrorNumber::TypeMismatch);
            idList << QString::number(n);
        }
        const ParcelColumnValues parcels(m_state);
        query = parcels.Statement(column, idList);
        // Checked only after the statement is built, so that the error can carry its text.
        if (idList.isEmpty())
            throw DatabaseError::Of(ErrorNumber::InvalidProcedureCall, query);
        const QStringList values = parcels.Read(query, column, m_state.urlSettings.AllowMultiple);
        // Without multiple values the address needs exactly one value to put in, so a result
        // without rows is an error here.
        if (values.isEmpty() && !m_state.urlSettings.AllowMultiple)
            throw ProgramError(ErrorNumber::NoCurrentRecord);
        return FillAddress(m_state.urlSettings, placeholder, values);
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, QStringLiteral("frmStart.BuildURLAddress"),
                              {.kind = ErrorText::Kind::Function,
                               .lastQuery = query,
                               .notShown = QStringLiteral("the web page's address")});
    }
    return QString();
}

namespace {

// The scheme an address names before "://", lower-cased; empty when it
// names none that way. Only the address's head is read, however long it is.
QString namedScheme(const QString &address)
{
    // Anchored at the start and requiring "://", so neither a drive letter such as "C:\" nor
    // "mailto:" counts as a named scheme here.
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*)://"));
    const QRegularExpressionMatch match = scheme.match(address);
    return match.hasMatch() ? match.captured(1).toLower() : QString();
}

} // namespace

QUrl WebPage::BrowserUrl(const QString &address)
{
    // An address that names its scheme stands as it is; one that names none
    // is read as a browser reads a typed address ("www.county.gov/..." is
    // http). A scheme followed by "//" is one whatever the rest says, and
    // the typed reading, which may look for a file of that name, is spared.
    const QUrl url(address, QUrl::TolerantMode);
    if (!namedScheme(address).isEmpty())
        return url;
    const QUrl typed = QUrl::fromUserInput(address);
    // Keeps the plain reading only when both readings agree on the scheme. For "host:8080/p" the
    // plain one takes "host" for the scheme and the typed one gives http, so the typed one is
    // returned.
    return url.isValid() && url.scheme() == typed.scheme() ? url : typed;
}

namespace {

// Uses the scheme written in the text if there is one, else the scheme BrowserUrl arrives at;
// empty when the address cannot be read.
QString webPageScheme(const QString &address)
{
    const QString named = namedScheme(address);
    if (!named.isEmpty())
        return named;
    const QUrl url = WebPage::BrowserUrl(address);
    return url.isValid() ? url.scheme().toLower() : QString();
}

} // namespace

bool WebPage::HasBaseScheme(const QString &address, const QString &baseUrl)
{
    // The address begins with the base address, so its scheme is the base
    // address's; only parcel values in front of it could name another.
    const QString base = webPageScheme(baseUrl);
    // A base address without a readable scheme matches nothing, so every address is then refused.
    // The schemes must be equal: http does not match https.
    return !base.isEmpty() && webPageScheme(address) == base;
}

// Only watches: the event is passed on, so the view still handles its Show.
bool WebPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_browser && event->type() == QEvent::Show)
        BrowserEnvironment::StartGraphics();
    return QObject::eventFilter(watched, event);
}

void WebPage::show(const QString &address)
{
    // Stored before anything is loaded, because a download or an ended page process calls
    // notShown() later and needs it.
    m_shown = address;
    if (!m_page)
        return;
    BrowserEnvironment::StartGraphics();
    QWebEngineView *view = browser();
    QString refused;
    // A refusal is written into the view itself, not shown as a message box as OpenAddress does.
    if (!HasBaseScheme(address, m_state.urlSettings.BaseURL)) {
        refused = refusal(address);
    } else {
        const QUrl url = BrowserUrl(address);
        // The browser leaves its page blank for a longer address.
        if (url.toEncoded().size() <= MaxBrowserAddress) {
            view->load(url);
            return;
        }
        refused = QStringLiteral("The address ") + ErrorText::Head(address) +
                  QStringLiteral(" was not opened: it is longer than the browser takes.");
    }
    view->setHtml(QStringLiteral("<p>") + refused.toHtmlEscaped() + QStringLiteral("</p>"));
}

// Shows the selected parcels' address on the tab. With no selection, an empty grid, an empty
// address or an error, it moves to the tab before and disables this one.
void WebPage::UpdateLaunchURLTab(int tabIndex)
{
    bool loaded = false;
    try {
        const QStringList ids = m_selectedIds ? m_selectedIds() : QStringList();
        if (!ids.isEmpty() && m_gridRowCount && m_gridRowCount() > 0) {
            const QString address = BuildURLAddress(ids);
            if (!address.isEmpty()) {
                show(address);
                // Also set when show() refused the address, since the page then holds the
                // explanation and the tab must stay reachable.
                loaded = true;
            }
        }
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, QStringLiteral("frmStart.UpdateLaunchURLTab"),
                              {.kind = ErrorText::Kind::Sub, .notShown = QStringLiteral("the web page")});
    }
    if (!loaded && m_tabs) {
        // Moves away first, so that the tab being disabled is no longer the current one.
        m_tabs->SetCurrTab(tabIndex - 1);
        m_tabs->SetTabEnabled(tabIndex, false);
    }
}

void WebPage::cmdLaunchURL_Click()
{
    try {
        if (!m_gridRowCount || m_gridRowCount() <= 0)
            return;
        // Builds the address afresh from the present selection, not from what the tab last showed.
        // An empty selection is not filtered out here; BuildURLAddress reports it.
        const QString address = BuildURLAddress(m_selectedIds ? m_selectedIds() : QStringList());
        if (!address.isEmpty())
            OpenAddress(address);
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, QStringLiteral("frmStart.cmdLaunchURL_Click"),
                              {.kind = ErrorText::Kind::Sub, .notShown = QStringLiteral("the web page")});
    }
}

// Meant for an address that failed HasBaseScheme, and tells its two causes apart: no scheme in the
// base address, or a different one.
QString WebPage::refusal(const QString &address) const
{
    const QString base = webPageScheme(m_state.urlSettings.BaseURL);
    return QStringLiteral("The address ") + ErrorText::Head(address) + QStringLiteral(" was not opened: ") +
           (base.isEmpty()
                ? QStringLiteral("the base address names no scheme.")
                : QStringLiteral("its scheme is not the base address's (") + base + QStringLiteral(")."));
}

// Shows its own warning before returning false, so a caller need not report the failure again.
bool WebPage::OpenAddress(const QString &address)
{
    if (!HasBaseScheme(address, m_state.urlSettings.BaseURL)) {
        modMessaging::ShowWarning(m_state, refusal(address), m_state.productTitle);
        return false;
    }
    // Success means that the address was handed to the system, not that the page was loaded.
    if (!QDesktopServices::openUrl(BrowserUrl(address))) {
        modMessaging::ShowWarning(m_state,
                                  QStringLiteral("No web browser could be started to open the address."),
                                  m_state.productTitle);
        return false;
    }
    return true;
}
