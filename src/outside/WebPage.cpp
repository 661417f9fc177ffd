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
#include <QWebEngineView>
#include <QUrl>

WebPage::WebPage(ProgramState &state, TabControl *tabs, std::function<QStringList()> selectedIds,
                 std::function<int()> gridRowCount, QObject *parent)
    : QObject(parent), m_state(state), m_tabs(tabs), m_selectedIds(std::move(selectedIds)),
      m_gridRowCount(std::move(gridRowCount))
{
    QWidget *page = tabs ? tabs->findChild<QWidget *>(QStringLiteral("elastLaunchURL")) : nullptr;
    if (!page)
        return;
    // The browser fills the page; the button stands below it at the right.
    // The control starts its engine only when it first loads or is shown,
    // and its OpenGL context is made then (BrowserEnvironment).
    auto *layout = qobject_cast<QBoxLayout *>(page->layout());
    if (!layout) {
        layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    m_browser = new QWebEngineView(page);
    m_browser->setObjectName(QStringLiteral("webLaunchURL"));
    m_browser->installEventFilter(this);
    layout->addWidget(m_browser, 1);
    m_button = new QPushButton(QStringLiteral("Launch Default Browser"), page);
    m_button->setObjectName(QStringLiteral("cmdLaunchURL"));
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(m_button);
    layout->addLayout(row);
    connect(m_button, &QPushButton::clicked, this, [this] { cmdLaunchURL_Click(); });
}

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
    QString query;
    try {
        QString placeholder, column;
        if (!FindPlaceholder(m_state.urlSettings.ParameterFormat, placeholder, column))
            throw ProgramError(ErrorNumber::InvalidProcedureCall);
        QStringList idList;
        for (const QString &id : ids) {
            bool ok = false;
            const qlonglong n = id.trimmed().toLongLong(&ok);
            if (!ok)
                throw ProgramError(ErrorNumber::TypeMismatch);
            idList << QString::number(n);
        }
        const ParcelColumnValues parcels(m_state);
        query = parcels.Statement(column, idList);
        if (idList.isEmpty())
            throw DatabaseError::Of(ErrorNumber::InvalidProcedureCall, query);
        const QStringList values = parcels.Read(query, column, m_state.urlSettings.AllowMultiple);
        if (values.isEmpty() && !m_state.urlSettings.AllowMultiple)
            throw ProgramError(ErrorNumber::NoCurrentRecord);
        return FillAddress(m_state.urlSettings, placeholder, values);
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Function,
                              QStringLiteral("frmStart.BuildURLAddress"), query);
    }
    return QString();
}

namespace {

QString webPageScheme(const QString &address)
{
    const QUrl url(address, QUrl::TolerantMode);
    return url.isValid() ? url.scheme().toLower() : QString();
}

} // namespace

bool WebPage::HasBaseScheme(const QString &address, const QString &baseUrl)
{
    // The address begins with the base address, so its scheme is the base
    // address's; only parcel values in front of it could name another.
    const QString base = webPageScheme(baseUrl);
    return !base.isEmpty() && webPageScheme(address) == base;
}

bool WebPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_browser && event->type() == QEvent::Show)
        BrowserEnvironment::StartGraphics();
    return QObject::eventFilter(watched, event);
}

void WebPage::show(const QString &address)
{
    m_shown = address;
    if (!m_browser)
        return;
    BrowserEnvironment::StartGraphics();
    QString refused;
    if (!HasBaseScheme(address, m_state.urlSettings.BaseURL)) {
        refused = refusal(address);
    } else {
        const QUrl url(address, QUrl::TolerantMode);
        // The browser leaves its page blank for a longer address.
        if (url.toEncoded().size() <= MaxBrowserAddress) {
            m_browser->load(url);
            return;
        }
        refused = QStringLiteral("The address ") + ErrorText::Head(address) +
                  QStringLiteral(" was not opened: it is longer than the browser takes.");
    }
    m_browser->setHtml(QStringLiteral("<p>") + refused.toHtmlEscaped() + QStringLiteral("</p>"));
}

void WebPage::UpdateLaunchURLTab(int tabIndex)
{
    bool loaded = false;
    try {
        const QStringList ids = m_selectedIds ? m_selectedIds() : QStringList();
        if (!ids.isEmpty() && m_gridRowCount && m_gridRowCount() > 0) {
            const QString address = BuildURLAddress(ids);
            if (!address.isEmpty()) {
                show(address);
                loaded = true;
            }
        }
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub,
                              QStringLiteral("frmStart.UpdateLaunchURLTab"));
    }
    if (!loaded && m_tabs) {
        m_tabs->SetCurrTab(tabIndex - 1);
        m_tabs->SetTabEnabled(tabIndex, false);
    }
}

void WebPage::cmdLaunchURL_Click()
{
    try {
        if (!m_gridRowCount || m_gridRowCount() <= 0)
            return;
        const QString address = BuildURLAddress(m_selectedIds ? m_selectedIds() : QStringList());
        if (!address.isEmpty())
            OpenAddress(address);
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub,
                              QStringLiteral("frmStart.cmdLaunchURL_Click"));
    }
}

QString WebPage::refusal(const QString &address) const
{
    const QString base = webPageScheme(m_state.urlSettings.BaseURL);
    return QStringLiteral("The address ") + ErrorText::Head(address) + QStringLiteral(" was not opened: ") +
           (base.isEmpty()
                ? QStringLiteral("the base address names no scheme.")
                : QStringLiteral("its scheme is not the base address's (") + base + QStringLiteral(")."));
}

bool WebPage::OpenAddress(const QString &address)
{
    if (!HasBaseScheme(address, m_state.urlSettings.BaseURL)) {
        modMessaging::ShowWarning(m_state, refusal(address), m_state.productTitle);
        return false;
    }
    if (!QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode))) {
        modMessaging::ShowWarning(m_state,
                                  QStringLiteral("No web browser could be started to open the address."),
                                  m_state.productTitle);
        return false;
    }
    return true;
}
