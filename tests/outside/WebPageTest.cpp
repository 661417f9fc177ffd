// The web page's address built from the selected parcels, and opening it.
#include "HangGuard.h"
#include "SampleStateFixture.h"

#include "outside/WebPage.h"

#include "platform/ui/TabControl.h"

#include <QDesktopServices>
#include <QSignalSpy>
#include <QSqlError>
#include <QTest>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

// Fills in the base address that the tests share; the order is base address, format, whether
// several values are allowed, and the delimiter between them.
UrlSettings settings(const QString &format, bool multiple, const QString &delimiter = ",")
{
    return {"http://maps.example/parcel", format, multiple, delimiter};
}

// A page before the launch-URL page and the launch-URL page with its empty
// container, as the main window lays them out.
void addPages(TabControl &tabs)
{
    // The page at index 0 is where the user is sent back to when there is no address to load, so
    // the launch page must stand at index 1.
    tabs.AddPage(new QWidget, "ParcelTab", "Before");
    auto *launch = new QWidget;
    auto *container = new QWidget(launch);
    // The browser is placed into the container of this name.
    container->setObjectName("elastLaunchURL");
    (new QVBoxLayout(launch))->addWidget(container);
    tabs.AddPage(launch, "LaunchUrlTab", "&Launch URL");
}

} // namespace

// With one value allowed, the first value fills every placeholder. With several, the joined list
// goes into the first placeholder and the text from the second one on is dropped. An empty value
// at the head of the list brings no delimiter with it.
TEST(WebPageAddress, ThePlaceholderIsFilledAsTheSettingsSay)
{
    struct Case {
        UrlSettings settings;
        QStringList values;
        const char *address;
    } cases[] = {
        {settings("?pin=<PIN>&x=1", true, ";"), {"A", "B", "C"}, "http://maps.example/parcel?pin=A;B;C&x=1"},
        {settings("?pin=<PIN>&x=1", false), {"A", "B", "C"}, "http://maps.example/parcel?pin=A&x=1"},
        {settings("?a=<PIN>&b=<PIN>&c", false), {"A", "B"}, "http://maps.example/parcel?a=A&b=A&c"},
        {settings("?a=<PIN>&b=<PIN>&c", true), {"A", "B"}, "http://maps.example/parcel?a=A,B&b="},
        {settings("<PIN>/view", true), {"", "B"}, "http://maps.example/parcelB/view"},
        {settings("?pin=<PIN>&x", true), {}, "http://maps.example/parcel&x"},
        // Values go in unchanged: blanks and "&" included.
        {settings("?pin=<PIN>", false), {"01 04 001"}, "http://maps.example/parcel?pin=01 04 001"},
        {settings("?pin=<PIN>", true, "|"), {"R&D 1", "A B&C"}, "http://maps.example/parcel?pin=R&D 1|A B&C"},
    };
    for (const Case &c : cases) {
        QString placeholder, column;
        // Gives back two texts: the placeholder with its angle brackets, which FillAddress
        // replaces, and the column name between them.
        ASSERT_TRUE(WebPage::FindPlaceholder(c.settings.ParameterFormat, placeholder, column));
        EXPECT_EQ(column, "PIN");
        EXPECT_EQ(WebPage::FillAddress(c.settings, placeholder, c.values), c.address)
            << c.settings.ParameterFormat.toStdString();
    }
    QString placeholder, column;
    EXPECT_FALSE(WebPage::FindPlaceholder("?pin=PIN", placeholder, column));
    EXPECT_FALSE(WebPage::FindPlaceholder("?pin=>PIN<", placeholder, column));
    // A closing bracket before the opening one is passed over. The comma is accepted at this
    // stage; such a column fails later, when the address is built from the table.
    ASSERT_TRUE(WebPage::FindPlaceholder("x>?<A,B>", placeholder, column));
    EXPECT_EQ(placeholder, "<A,B>");
}

// Adds two parcels to the sample database whose PINs hold blanks and an ampersand, the characters
// that an address would normally have escaped. The tests select them by their ids.
class WebPageTest : public SampleStateFixture {
protected:
    void SetUp() override
    {
        SampleStateFixture::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so it has
        // to be asked about here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        QSqlQuery q(sample->Database());
        for (const char *pin : {"01 04 001 A", "R&D 7"}) {
            ASSERT_TRUE(q.prepare(
                "INSERT INTO \"PARCELS\" (\"PIN\", \"ACTIVE\", \"PARCELTYPE\") VALUES (?, 'Y', 3)"));
            q.addBindValue(QString(pin));
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
            // The database gives out the ids, so each is looked up by its PIN. They keep the order
            // of the loop: ids.at(1) is "R&D 7".
            ids << QString::number(sample->ParcelId(pin));
        }
    }
    QStringList ids;
};

TEST_F(WebPageTest, TheAddressCarriesThePinsOfTheSelectedParcelsUnchanged)
{
    state.urlSettings = settings("?pin=<PIN>", true, ",");
    // Building an address needs neither the tabs nor the two callbacks, so they are left null here
    // and in the other tests without a page.
    WebPage page(state, nullptr, nullptr, nullptr);
    const QString address = page.BuildURLAddress(ids);
    // The order in which the rows come back is not fixed, so both orders pass.
    EXPECT_TRUE(address == "http://maps.example/parcel?pin=01 04 001 A,R&D 7" ||
                address == "http://maps.example/parcel?pin=R&D 7,01 04 001 A")
        << address.toStdString();
    // The page reads the settings from the state at each call, so a change after its construction
    // takes effect.
    state.urlSettings.AllowMultiple = false;
    EXPECT_EQ(page.BuildURLAddress({ids.at(1)}), "http://maps.example/parcel?pin=R&D 7");
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
}

// The formats have no brackets, an unclosed bracket, a column the table lacks, and two columns in
// one placeholder. Each gives an empty address and exactly one message.
TEST_F(WebPageTest, AFormatOrColumnThatDoesNotWorkGivesNoAddressAndTheErrorText)
{
    for (const char *format : {"?pin=PIN", "?pin=<PIN", "?pin=<NOSUCHCOLUMN>", "?pin=<PIN,ACTIVE>"}) {
        state.urlSettings = settings(format, false);
        WebPage page(state, nullptr, nullptr, nullptr);
        prompter.clear();
        EXPECT_EQ(page.BuildURLAddress(ids), "") << format;
        ASSERT_EQ(prompter.shown().size(), 1) << format;
        EXPECT_TRUE(prompter.shown().first().text.contains("frmStart.BuildURLAddress")) << format;
    }
    state.urlSettings = settings("?pin=<PIN>", false);
    WebPage page(state, nullptr, nullptr, nullptr);
    prompter.clear();
    // An empty selection is handled like a bad format: no address and one message.
    EXPECT_EQ(page.BuildURLAddress({}), "") << "no parcel selected";
    EXPECT_EQ(prompter.shown().size(), 1);
}

// Takes the place of the desktop's browser and keeps the addresses it is asked to open. Qt calls
// the slot by its name, which needs the class's meta-object and so the moc file included at the
// end.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

TEST_F(WebPageTest, OnlyAddressesOfTheBaseAddresssSchemeAreOpened)
{
    UrlCatcher catcher;
    const char *schemes[] = {"http", "https", "file", "javascript", "mailto", "ftp"};
    // Every scheme used below is caught, the refused ones too. An address let through by mistake
    // would be counted here and not start a program.
    for (const char *scheme : schemes)
        QDesktopServices::setUrlHandler(scheme, &catcher, "open");
    // The address must have the scheme of the base address. Upper and lower case are alike, and a
    // missing scheme on either side is read as http: "maps.example" passes under an http base,
    // while https does not.
    struct Case {
        const char *baseUrl;
        QStringList opened, refused;
    } cases[] = {
        {"http://maps.example/parcel",
         {"http://maps.example/parcel?pin=R&D 7", "HTTP://maps.example/", "maps.example"},
         {"https://maps.example/", "file:///etc/passwd", "javascript:alert(1)", "mailto:a@b", "ftp://x/"}},
        {"https://maps.example/parcel", {"https://maps.example/parcel?pin=1"}, {"http://maps.example/"}},
        {"file:///srv/maps/", {"file:///srv/maps/0104001005000.html"}, {"http://maps.example/"}},
        {"ftp://files.example/", {"ftp://files.example/a"}, {"javascript:alert(1)"}},
        // A base address without a scheme is read as a browser reads it: http.
        {"www.county.gov/parcel.asp?pin=",
         {"www.county.gov/parcel.asp?pin=0104001001000", "http://x/"},
         {"javascript:alert(1)", "https://www.county.gov/", "file:///etc/passwd"}},
    };
    for (const Case &c : cases) {
        state.urlSettings.BaseURL = c.baseUrl;
        WebPage page(state, nullptr, nullptr, nullptr);
        catcher.opened.clear();
        for (const QString &address : c.opened) {
            prompter.clear();
            EXPECT_TRUE(page.OpenAddress(address)) << c.baseUrl << " " << address.toStdString();
            EXPECT_TRUE(prompter.shown().isEmpty()) << c.baseUrl << " " << address.toStdString();
        }
        // The page's answer alone is not enough; the addresses must also have reached the desktop.
        EXPECT_EQ(catcher.opened.size(), c.opened.size()) << c.baseUrl;
        for (const QString &address : c.refused) {
            prompter.clear();
            EXPECT_FALSE(page.OpenAddress(address)) << c.baseUrl << " " << address.toStdString();
            ASSERT_EQ(prompter.shown().size(), 1) << c.baseUrl << " " << address.toStdString();
            EXPECT_EQ(prompter.shown().first().icon, MessageIcon::Warning);
            EXPECT_TRUE(
                prompter.shown().first().text.startsWith("The address " + address + " was not opened: "));
        }
        // The count has not moved since the opened addresses, so no refused one got through.
        EXPECT_EQ(catcher.opened.size(), c.opened.size()) << c.baseUrl << ": nothing refused was opened";
    }
    state.urlSettings.BaseURL = "http://maps.example/parcel";
    WebPage page(state, nullptr, nullptr, nullptr);
    catcher.opened.clear();
    ASSERT_TRUE(page.OpenAddress("http://maps.example/parcel?pin=R&D 7"));
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened.first().host(), "maps.example");
    // The blank may be escaped inside the URL; fully decoded, the query must be the text that was
    // given, with the ampersand in place.
    EXPECT_EQ(catcher.opened.first().query(QUrl::FullyDecoded), "pin=R&D 7");
    state.urlSettings.BaseURL = "www.county.gov/parcel.asp?pin=";
    catcher.opened.clear();
    ASSERT_TRUE(page.OpenAddress("www.county.gov/parcel.asp?pin=01 04"));
    EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl("http://www.county.gov/parcel.asp?pin=01 04")});
    prompter.clear();
    EXPECT_FALSE(page.OpenAddress("https://maps.example/"));
    // The message names http although the base address itself has no scheme, as that is how the
    // base is read.
    EXPECT_EQ(
        prompter.shown().first().text,
        "The address https://maps.example/ was not opened: its scheme is not the base address's (http).");
    for (const char *scheme : schemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

TEST_F(WebPageTest, ARefusedAddressOfTenMegabytesShowsItsHeadAtOnce)
{
    state.urlSettings.BaseURL = "http://maps.example/parcel";
    WebPage page(state, nullptr, nullptr, nullptr);
    const QString address = "file:///" + QString(10 * 1024 * 1024, 'x');
    // The box holds the head alone; bench_costs times the refusal
    // (BM_RefuseLongAddress).
    EXPECT_FALSE(page.OpenAddress(address));
    ASSERT_EQ(prompter.shown().size(), 1);
    const QString text = prompter.shown().first().text;
    // The message keeps the beginning of the address and its length, so it stays short however
    // long the address is.
    EXPECT_LT(text.size(), 1200);
    EXPECT_TRUE(text.startsWith("The address file:///xxx")) << text.left(100).toStdString();
    EXPECT_TRUE(text.endsWith(
        "xxx... (10485768 characters in all) was not opened: its scheme is not the base address's (http)."))
        << text.right(200).toStdString();
}

TEST_F(WebPageTest, NoBrowserIsMadeWhileNoAddressLoads)
{
    // A format without a placeholder gives no address, so the page has nothing to load.
    state.urlSettings = settings("?pin=PIN", false);
    TabControl tabs;
    addPages(tabs);
    // Declared after the tabs and so destroyed before them, since it holds a pointer to them.
    WebPage page(
        state, &tabs, [this] { return ids; }, [] { return 2; });
    tabs.resize(640, 480);
    tabs.show();
    tabs.SetCurrTab(1);
    page.UpdateLaunchURLTab(1);
    // The launch page was current; without an address the user is moved to the page before it and
    // the launch page is disabled.
    EXPECT_EQ(tabs.CurrTab(), 0);
    EXPECT_FALSE(tabs.TabEnabled(1));
    EXPECT_EQ(prompter.shown().size(), 1) << "the format without its placeholder";
    EXPECT_EQ(tabs.findChild<QWebEngineView *>(), nullptr);
    EXPECT_EQ(page.Browser(), nullptr);
    // The button is made even when the browser is not.
    EXPECT_NE(tabs.findChild<QPushButton *>("cmdLaunchURL"), nullptr);
}

// A web server of one page: it answers every request with a page titled
// "Parcel page" and keeps the request lines of the pages asked for.
class OnePageServer : public QObject {
    Q_OBJECT
public:
    OnePageServer()
    {
        // Port 0 lets the system choose a free port, so test runs side by side do not collide.
        // Base() reads the port that was given.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so they are taken until none
            // is left.
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
        });
    }
    QString Base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    // The first line of each page request, in the order of arrival; its count tells how often the
    // browser loaded a page from here.
    QStringList requests;

private:
    void answer(QTcpSocket *socket)
    {
        // A request can arrive in pieces. They are collected in a property of the socket, so each
        // connection has its own, and the answer waits for the empty line that ends the headers.
        socket->setProperty("request", socket->property("request").toByteArray() + socket->readAll());
        const QByteArray request = socket->property("request").toByteArray();
        if (!request.contains("\r\n\r\n"))
            return;
        // The browser asks for the site's icon too: only the pages count.
        const QString line = QString::fromLatin1(request.left(request.indexOf("\r\n")));
        if (!line.startsWith("GET /favicon.ico"))
            requests << line;
        const QByteArray body = "<html><head><title>Parcel page</title></head><body>A parcel</body></html>";
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n" + body);
        // Closes after the written data has gone out, in keeping with the "Connection: close" of
        // the reply.
        socket->disconnectFromHost();
    }
    QTcpServer m_server;
};

// The one suite whose browser loads a page and goes away (the sanitizer run
// treats it apart: scripts/ctest-suites.cmake).
using WebPageBrowserTest = WebPageTest;

TEST_F(WebPageBrowserTest, ThePageLoadsTheAddressIntoItsBrowserOnEveryActivation)
{
    OnePageServer server;
    state.urlSettings = {server.Base() + "/parcel", "?pin=<PIN>", false, ","};
    TabControl tabs;
    addPages(tabs);
    // The page's callback refers to this list, so clearing it later in the test is the same as the
    // user selecting nothing.
    QStringList selected{ids.at(1)};
    WebPage page(
        state, &tabs, [&] { return selected; }, [] { return 2; });
    tabs.resize(640, 480);
    tabs.show();
    tabs.SetCurrTab(1);

    // The browser is made for the first address, above the button.
    page.UpdateLaunchURLTab(1);
    QWebEngineView *view = tabs.findChild<QWebEngineView *>("webLaunchURL");
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->parentWidget()->objectName(), "elastLaunchURL");
    const auto *button = tabs.findChild<QPushButton *>("cmdLaunchURL");
    ASSERT_NE(button, nullptr);
    // The load was started before the spy exists, but its end is reported through the event loop,
    // which first runs in the wait below.
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    ASSERT_TRUE(loaded.wait(HangGuardMs)) << "the page did not load";
    EXPECT_LT(view->geometry().bottom(), button->geometry().top());
    EXPECT_GT(view->height(), 300);
    EXPECT_TRUE(loaded.first().first().toBool());
    EXPECT_EQ(view->title(), "Parcel page");
    ASSERT_EQ(server.requests.size(), 1);
    // The browser escapes the blank as %20 and leaves the ampersand as it is.
    EXPECT_EQ(server.requests.first(), "GET /parcel?pin=R&D%207 HTTP/1.1");
    EXPECT_TRUE(tabs.TabEnabled(1));
    EXPECT_EQ(tabs.CurrTab(), 1);

    // Every activation loads the address again.
    loaded.clear();
    page.UpdateLaunchURLTab(1);
    // wait() looks for a new signal only. One that has already come is found by the count; without
    // that check the test would wait for the full time and fail.
    ASSERT_TRUE(loaded.count() > 0 || loaded.wait(HangGuardMs));
    EXPECT_EQ(server.requests.size(), 2);

    // A base address without a scheme is read as a browser reads it.
    state.urlSettings.BaseURL = server.Base().mid(QString("http://").size()) + "/parcel";
    loaded.clear();
    page.UpdateLaunchURLTab(1);
    ASSERT_TRUE(loaded.count() > 0 || loaded.wait(HangGuardMs));
    EXPECT_EQ(view->title(), "Parcel page");
    EXPECT_EQ(server.requests.size(), 3);

    // An address whose scheme is not the base address's is shown as
    // refused, not followed: here the base address names none.
    state.urlSettings = {"", "javascript:alert('<PIN>')", false, ","};
    loaded.clear();
    page.UpdateLaunchURLTab(1);
    ASSERT_TRUE(loaded.count() > 0 || loaded.wait(HangGuardMs));
    // The refusal is a page of its own, loaded as a data address into the same browser.
    // OpenAddress reports a refusal in a message box, whereas here the prompter stays empty.
    EXPECT_EQ(view->url().scheme(), "data");
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();

    // So is an address longer than the browser takes, which it would leave blank.
    state.urlSettings = {server.Base() + "/" + QString(10 * 1024 * 1024, 'p'), "?pin=<PIN>", false, ","};
    loaded.clear();
    page.UpdateLaunchURLTab(1);
    ASSERT_TRUE(loaded.count() > 0 || loaded.wait(HangGuardMs));
    EXPECT_EQ(view->url().scheme(), "data");
    // Still the three requests from before: neither the refused address nor the overlong one
    // reached the server.
    EXPECT_EQ(server.requests.size(), 3);
    QString shown;
    // The text arrives later through a callback, so the test runs the event loop until it is
    // there.
    view->page()->toPlainText([&](const QString &text) { shown = text; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, HangGuardMs));
    // The count in the message is the length of the whole address, which the page still keeps
    // although it shows just the head.
    EXPECT_TRUE(shown.endsWith("ppp... (" + QString::number(page.ShownAddress().size()) +
                               " characters in all) was not opened: it is longer than the browser takes."))
        << shown.right(200).toStdString();
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").left(300).toStdString();

    // No parcel selected: the page before is shown and this one disabled.
    selected.clear();
    page.UpdateLaunchURLTab(1);
    EXPECT_EQ(tabs.CurrTab(), 0);
    EXPECT_FALSE(tabs.TabEnabled(1));
}

// A server that answers every request with the same reply.
class OneReplyServer : public QObject {
public:
    // Takes the complete reply, status line and headers included, and sends it as it stands.
    explicit OneReplyServer(QByteArray reply) : m_reply(std::move(reply))
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    // What was asked is read and dropped; the reply does not depend on it.
                    socket->readAll();
                    socket->write(m_reply);
                    socket->disconnectFromHost();
                });
        });
    }
    QString Base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

private:
    QByteArray m_reply;
    QTcpServer m_server;
};

// An address the browser cannot show leaves no blank page: one that does
// not answer, or answers with an error, shows the browser's own account;
// one that answers with a file says so in the page.
TEST_F(WebPageBrowserTest, AnAddressThatCannotBeShownIsSaidSoInThePage)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString nothing = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    // The port was free a moment ago and nobody listens on it now, so a connection to it is
    // refused at once.
    closed.close();
    // The content length of 8 is the length of "%PDF-1.4". It is the content type that makes the
    // browser take the reply for a file.
    OneReplyServer pdf("HTTP/1.1 200 OK\r\nContent-Type: application/pdf\r\nContent-Length: 8\r\n"
                       "Connection: close\r\n\r\n%PDF-1.4");
    const struct {
        QString base, says;
    } cases[] = {
        {nothing, "ERR_CONNECTION_REFUSED"},
        {pdf.Base(), "?pin=R&D 7 was not shown: it answers with a file (application/pdf), not a page. "
                     "Launch Default Browser opens it."},
    };
    for (const auto &c : cases) {
        state.urlSettings = {c.base + "/parcel", "?pin=<PIN>", false, ","};
        // Each case gets its own tabs and page, so the browser starts anew and shows nothing left
        // over from the case before.
        TabControl tabs;
        addPages(tabs);
        WebPage page(
            state, &tabs, [this] { return QStringList{ids.at(1)}; }, [] { return 2; });
        tabs.resize(640, 480);
        tabs.show();
        tabs.SetCurrTab(1);
        page.UpdateLaunchURLTab(1);
        QWebEngineView *view = tabs.findChild<QWebEngineView *>("webLaunchURL");
        ASSERT_NE(view, nullptr);
        // The browser's load ends, then the page says what became of it.
        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        // The end of the load alone does not prove that the explanation is shown, as that text may
        // come after it. Hence the repeated question below.
        ASSERT_TRUE(loaded.wait(HangGuardMs)) << c.base.toStdString();
        // Its text is asked for again as each answer comes, until it says so.
        QString shown;
        // Lets one question be open at a time. Without it, each turn of the wait would ask for the
        // text again before the last answer had come.
        bool asking = false;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                if (!asking && !shown.contains(c.says)) {
                    asking = true;
                    view->page()->toPlainText([&](const QString &text) {
                        shown = text;
                        asking = false;
                    });
                }
                return shown.contains(c.says);
            },
            HangGuardMs))
            << c.base.toStdString() << ": [" << shown.toStdString() << "]";
        // The callback writes to shown and asking, which are locals of this pass. An answer still
        // on its way must arrive before they go out of scope, even when the expected text did not
        // come.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !asking; }, HangGuardMs)) << "the page's text never came";
        // There was an address to load, so the page stays enabled although the browser could not
        // show what it leads to.
        EXPECT_TRUE(tabs.TabEnabled(1));
        EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
    }
}

#include "WebPageTest.moc"
