#pragma once

#include "base/state/UrlSettings.h"

#include "platform/ui/TabControl.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWebEngineView>

#include <functional>

struct ProgramState;

// The "&Launch URL" page: the address built from the selected parcels, loaded
// into the page's browser control ("webLaunchURL", which fills the page's
// container "elastLaunchURL" above the button) and opened in the default
// browser by "Launch Default Browser" ("cmdLaunchURL"). The browser control
// is made when the first address is to be loaded. Only an address of the
// scheme the configured base address (BASEURL) names is loaded or opened
// (an address without a scheme read as a browser reads a typed one): the
// control shows any other (and one longer than it loads) as refused, the
// button refuses it with a message, and tells the clerk when no browser
// opened the address. A refusal shows the head of the address. Where the
// control would stay blank (the address answers with a file it does not
// show, its page process ended) it says so instead.
class WebPage : public QObject {
    Q_OBJECT
public:
    // selectedIds gives the parcel grid's selected parcel ids in the order of
    // the selection; gridRowCount the number of rows the grid shows.
    WebPage(ProgramState &state, TabControl *tabs, std::function<QStringList()> selectedIds,
            std::function<int()> gridRowCount, QObject *parent = nullptr);

    // The address of the parcels of those ids: BASEURL and the parameter
    // format with its placeholder filled from the parcels' rows. Empty after a
    // failure, which is reported.
    QString BuildURLAddress(const QStringList &ids);
    void UpdateLaunchURLTab(int tabIndex);
    void cmdLaunchURL_Click();
    // Opens an address of the base address's scheme in the default browser;
    // refuses any other with a message, and says so when no browser took
    // it. True when a browser took it.
    bool OpenAddress(const QString &address);

    // The placeholder of a parameter format: the text from the first "<" up
    // to the first ">" after it, and the column name between them. False
    // when the format has none.
    static bool FindPlaceholder(const QString &format, QString &placeholder, QString &column);
    // The address of the values (in the order the database gave them) under
    // those settings and placeholder.
    static QString FillAddress(const UrlSettings &settings, const QString &placeholder,
                               const QStringList &values);

    // The address last handed to the browser control.
    QString ShownAddress() const { return m_shown; }
    // The browser control; null until an address was to be loaded.
    QWebEngineView *Browser() const { return m_browser; }
    // The address as the browser takes it: as it stands when it names a
    // scheme, else as a browser reads a typed address ("www.x.gov/p" is
    // http://www.x.gov/p).
    static QUrl BrowserUrl(const QString &address);
    // Whether an address may be loaded or opened: both it and the base
    // address, read as the browser takes them, name the same scheme.
    static bool HasBaseScheme(const QString &address, const QString &baseUrl);
    // The longest address (encoded) the browser control loads; a longer one
    // is shown as refused.
    static constexpr qsizetype MaxBrowserAddress = 2 * 1024 * 1024;

protected:
    // Makes the browser's graphics ready before the control is first shown.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWebEngineView *browser();
    // Tells the clerk in the browser's place when it cannot show the
    // address it was given: a file it would not show, a page process that
    // ended.
    void watch(QWebEngineView *view);
    void notShown(const QString &why);
    void show(const QString &address);
    QString refusal(const QString &address) const;

    ProgramState &m_state;
    QPointer<TabControl> m_tabs;
    QPointer<QWidget> m_page;
    int m_browserSlot = 0; // the browser's place in the page's layout
    QPointer<QWebEngineView> m_browser;
    QPointer<QPushButton> m_button;
    std::function<QStringList()> m_selectedIds;
    std::function<int()> m_gridRowCount;
    QString m_shown;
};
