// The web page's address built from the selected parcels, and opening it.
#include "SampleStateFixture.h"

#include "outside/WebPage.h"

#include <QDesktopServices>
#include <QSqlError>
#include <QUrl>

namespace {

UrlSettings settings(const QString &format, bool multiple, const QString &delimiter = ",")
{
    return {"http://maps.example/parcel", format, multiple, delimiter};
}

} // namespace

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
        ASSERT_TRUE(WebPage::FindPlaceholder(c.settings.ParameterFormat, placeholder, column));
        EXPECT_EQ(column, "PIN");
        EXPECT_EQ(WebPage::FillAddress(c.settings, placeholder, c.values), c.address)
            << c.settings.ParameterFormat.toStdString();
    }
    QString placeholder, column;
    EXPECT_FALSE(WebPage::FindPlaceholder("?pin=PIN", placeholder, column));
    EXPECT_FALSE(WebPage::FindPlaceholder("?pin=>PIN<", placeholder, column));
    ASSERT_TRUE(WebPage::FindPlaceholder("x>?<A,B>", placeholder, column));
    EXPECT_EQ(placeholder, "<A,B>");
}

class WebPageTest : public SampleStateFixture {
protected:
    void SetUp() override
    {
        SampleStateFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QSqlQuery q(sample->Database());
        for (const char *pin : {"01 04 001 A", "R&D 7"}) {
            ASSERT_TRUE(q.prepare("INSERT INTO \"PARCELS\" (\"PIN\", \"ACTIVE\", \"PARCELTYPE\") VALUES (?, 'Y', 3)"));
            q.addBindValue(QString(pin));
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
            ids << QString::number(sample->ParcelId(pin));
        }
    }
    QStringList ids;
};

TEST_F(WebPageTest, TheAddressCarriesThePinsOfTheSelectedParcelsUnchanged)
{
    state.urlSettings = settings("?pin=<PIN>", true, ",");
    WebPage page(state, nullptr, nullptr, nullptr);
    const QString address = page.BuildURLAddress(ids);
    EXPECT_TRUE(address == "http://maps.example/parcel?pin=01 04 001 A,R&D 7" ||
                address == "http://maps.example/parcel?pin=R&D 7,01 04 001 A")
        << address.toStdString();
    state.urlSettings.AllowMultiple = false;
    EXPECT_EQ(page.BuildURLAddress({ids.at(1)}), "http://maps.example/parcel?pin=R&D 7");
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
}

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
    EXPECT_EQ(page.BuildURLAddress({}), "") << "no parcel selected";
    EXPECT_EQ(prompter.shown().size(), 1);
}

class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

TEST_F(WebPageTest, OnlyHttpAndHttpsAddressesAreOpened)
{
    UrlCatcher catcher;
    for (const char *scheme : {"http", "https", "file", "javascript", "mailto", "ftp"})
        QDesktopServices::setUrlHandler(scheme, &catcher, "open");
    WebPage page(state, nullptr, nullptr, nullptr);
    EXPECT_TRUE(page.OpenAddress("http://maps.example/parcel?pin=R&D 7"));
    EXPECT_TRUE(page.OpenAddress("HTTPS://maps.example/"));
    for (const char *refused : {"file:///etc/passwd", "javascript:alert(1)", "mailto:a@b", "ftp://x/", "maps.example"}) {
        prompter.clear();
        EXPECT_FALSE(page.OpenAddress(refused)) << refused;
        ASSERT_EQ(prompter.shown().size(), 1) << refused;
        EXPECT_EQ(prompter.shown().first().icon, MessageIcon::Warning);
    }
    ASSERT_EQ(catcher.opened.size(), 2);
    EXPECT_EQ(catcher.opened.first().host(), "maps.example");
    EXPECT_EQ(catcher.opened.first().query(QUrl::FullyDecoded), "pin=R&D 7");
    for (const char *scheme : {"http", "https", "file", "javascript", "mailto", "ftp"})
        QDesktopServices::unsetUrlHandler(scheme);
}

#include "WebPageTest.moc"
