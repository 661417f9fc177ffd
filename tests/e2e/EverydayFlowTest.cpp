// What a clerk meets every day, through the main window on SQLite and
// PostgreSQL: the window opening where it was closed, Find with a parcel
// number as the reports print it, and the web page's Launch Default Browser
// with and without a browser to hand.

#include "MainWindowFlow.h"

#include "platform/system/RegistrySettings.h"
#include "platform/ui/Twips.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>

namespace {

// Takes the addresses handed to the desktop's browser for a scheme.
class BrowserStandIn : public QObject {
    Q_OBJECT
public:
    explicit BrowserStandIn(const QStringList &schemes) : m_schemes(schemes)
    {
        for (const QString &scheme : m_schemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~BrowserStandIn() override
    {
        for (const QString &scheme : m_schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }

private:
    QStringList m_schemes;
};

class EverydayFlow : public MainWindowFixture<::testing::TestWithParam<SampleProject::Backend>> {
protected:
    void SetUp() override
    {
        createSample(GetParam());
        if (IsSkipped() || HasFatalFailure())
            return;
        openWindow();
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        RegistrySettings settings;
        for (const char *key : {"FormLeft", "FormTop", "FormWidth", "FormHeight", "NextAvailable"})
            settings.Remove(key);
    }

    QAction *tool(const char *name) const { return window->abrMain().Tool(name); }

    // Opens the sample's block 0104001 and makes the parcel the grid's
    // only selected row.
    void selectParcel(const QString &pin)
    {
        selectInBlock({pin});
        ASSERT_EQ(window->Services().parcels->CurrentPin(), pin);
    }

    // Find with these values in its boxes, on the PIN field it offers first.
    void find(const QStringList &values)
    {
        prompter.planDialog([values](QDialog *dialog) {
            auto *search = qobject_cast<frmSQLSelect *>(dialog);
            for (int i = 0; i < values.size(); ++i)
                search->txtSQL(i)->setText(values[i]);
            search->cmdOK_Click();
            return int(QDialog::Accepted);
        });
        tool("btnFind")->trigger();
    }
    QStringList pinsShown() const
    {
        QStringList pins;
        for (int r = 0; r < dgCards->model()->rowCount(); ++r)
            pins << pinAt(r);
        return pins;
    }

    // Shows the launch-URL page for the selected parcel and presses its
    // Launch Default Browser.
    void launchDefaultBrowser()
    {
        const int page = tabs()->IndexOfKey("LaunchUrlTab");
        ASSERT_GE(page, 0);
        tabs()->SetCurrTab(page);
        ASSERT_EQ(tabs()->CurrTab(), page) << prompter.texts().join("\n").toStdString();
        prompter.clear();
        click("cmdLaunchURL");
    }
};

} // namespace

TEST_P(EverydayFlow, TheWindowOpensWhereItWasClosedStartAfterStart)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize least = window->minimumSizeHint();
    closeWindow();
    // The clerk left a window of its least size away from the screen's edges.
    RegistrySettings settings;
    settings.Save("FormLeft", QString::number(qRound(Twips::FromPixelsX(available.left() + 40))));
    settings.Save("FormTop", QString::number(qRound(Twips::FromPixelsY(available.top() + 60))));
    settings.Save("FormWidth", QString::number(qRound(Twips::FromPixelsX(least.width()))));
    settings.Save("FormHeight", QString::number(qRound(Twips::FromPixelsY(least.height()))));
    QList<QRect> frames;
    std::vector<std::unique_ptr<ProgramState>> states;
    for (int start = 0; start < 3; ++start) {
        // Closing the window closes its connection: each start opens a copy.
        createSample(GetParam());
        ASSERT_FALSE(HasFatalFailure());
        states.push_back(std::make_unique<ProgramState>());
        sample->OpenAsCurrentProject(*states.back(), prompter, home.path());
        window = std::make_unique<frmStart>(*states.back());
        window->show();
        ASSERT_TRUE(window->Initialize()) << prompter.texts().join("\n").toStdString();
        ASSERT_TRUE(WindowSettled(*window));
        frames << window->frameGeometry();
        // The shut-down stores where the window stands.
        closeWindow();
    }
    ASSERT_EQ(frames.size(), 3);
    const auto text = [](const QRect &r) {
        return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
    };
    // (The test's screen may be narrower than the window, which then
    // stands at its left edge.)
    EXPECT_EQ(frames[0].top(), available.top() + 60) << text(frames[0]) << " on " << text(available);
    EXPECT_EQ(frames[1], frames[0]) << text(frames[0]) << " then " << text(frames[1]);
    EXPECT_EQ(frames[2], frames[0]) << text(frames[0]) << " then " << text(frames[2]);
}

TEST_P(EverydayFlow, FindTakesTheParcelNumberAsTheReportsPrintIt)
{
    const QString pin = "0104002005000";
    for (const QString &typed : {QString("01-04-002-005-000"), QString("01 04 002 005 000"), pin}) {
        prompter.clear();
        find({typed});
        EXPECT_EQ(pinsShown(), QStringList{pin})
            << typed.toStdString() << prompter.texts().join("\n").toStdString();
        EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::Message).isEmpty()) << typed.toStdString();
        EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty()) << typed.toStdString();
    }
    // A number of another length is no PIN: it is searched as typed.
    prompter.clear();
    find({"01-04-002-005"});
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message),
              QStringList{"No parcel records were found."});
    EXPECT_EQ(pinsShown(), QStringList{pin}) << "the grid keeps its rows";
}

TEST_P(EverydayFlow, LaunchDefaultBrowserOpensTheAddressOrTellsTheClerkWhy)
{
    const QString pin = "0104001005000";
    selectParcel(pin);
    ASSERT_FALSE(HasFatalFailure());
    {
        // A browser to hand takes the sample's address of the parcel.
        BrowserStandIn browser({"http"});
        launchDefaultBrowser();
        ASSERT_EQ(browser.opened.size(), 1) << prompter.texts().join("\n").toStdString();
        EXPECT_EQ(browser.opened.first().toString(), "http://127.0.0.1/parcels?pin=" + pin);
        EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
    }
    // No browser to hand: the clerk is told.
    launchDefaultBrowser();
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message),
              QStringList{"No web browser could be started to open the address."});

    // The scheme the base address names is opened, whichever it is; a base
    // address without a scheme is read as a browser reads it: http.
    const struct {
        QString baseUrl;
        QString opened;
    } cases[] = {
        {"ftp://files.example/parcels/", "ftp://files.example/parcels/?pin=" + pin},
        {"HTTPS://maps.example/parcel", "https://maps.example/parcel?pin=" + pin},
        {"files.example/", "http://files.example/?pin=" + pin},
    };
    BrowserStandIn browser({"ftp", "https", "http", "javascript", "file"});
    for (const auto &c : cases) {
        state.urlSettings.BaseURL = c.baseUrl;
        browser.opened.clear();
        launchDefaultBrowser();
        ASSERT_EQ(browser.opened.size(), 1) << c.baseUrl.toStdString();
        EXPECT_EQ(browser.opened.first().toString(), c.opened);
        EXPECT_TRUE(prompter.shown().isEmpty()) << c.baseUrl.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, EverydayFlow,
                         ::testing::Values(SampleProject::Backend::SQLite,
                                           SampleProject::Backend::PostgreSQL),
                         [](const auto &info) {
                             return info.param == SampleProject::Backend::SQLite ? "SQLite" : "PostgreSQL";
                         });

#include "EverydayFlowTest.moc"
