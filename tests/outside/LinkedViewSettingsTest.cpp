// The LINKED* setup lists turned into the members of each linked view.
#include "base/state/ProjectConfiguration.h"
#include "base/files/modEncrypt.h"
#include "outside/LinkedViewSettings.h"
#include "platform/system/ProgramError.h"

#include <gtest/gtest.h>

namespace {

ProjectConfiguration twoViews()
{
    ProjectConfiguration c;
    c.county = "Sample County";
    c.linkedOdbc = "Cards|Deeds";
    c.linkedView = "APPRAISAL|DEEDS";
    return c;
}

} // namespace

TEST(LinkedViewSettings, AnEntryIsAPieceOfTheListAndAnEmptyListHasNone)
{
    QString entry;
    EXPECT_FALSE(LinkedViewSettings::Entry("", 0, entry));
    EXPECT_TRUE(LinkedViewSettings::Entry("a||c", 1, entry));
    EXPECT_EQ(entry, "");
    EXPECT_FALSE(LinkedViewSettings::Entry("a|b", 2, entry));
    EXPECT_EQ(LinkedViewSettings::Count(ProjectConfiguration()), 0);
    EXPECT_EQ(LinkedViewSettings::Count(twoViews()), 2);
}

TEST(LinkedViewSettings, MembersFollowTheirListsAndKeepTheirDefaults)
{
    ProjectConfiguration c = twoViews();
    c.linkedCaption = "Appraisal Cards|";
    c.linkedOdbcUserName = "clerk|clerk";
    c.linkedParentField = "PIN|PIN";
    c.linkedViewField = "PIN";
    c.linkedHasPicture = "true";
    c.linkedPictureMode = "x";
    c.linkedPictureField = "PHOTO";
    c.linkedPictureType = "GIF";

    const LinkedViewSettings first = LinkedViewSettings::ForEntry(c, 0);
    EXPECT_EQ(first.caption, "Appraisal Cards");
    EXPECT_EQ(first.odbcSource, "Cards");
    EXPECT_EQ(first.odbcType, "DSN");
    EXPECT_EQ(first.odbcUsername, "") << "no LINKEDODBCSOURCE entry: the login is not read";
    EXPECT_EQ(first.viewName, "APPRAISAL");
    EXPECT_EQ(first.parentField, "PIN");
    EXPECT_EQ(first.viewField, "PIN");
    EXPECT_TRUE(first.hasPicture);
    EXPECT_EQ(first.pictureMode, "0") << "a mode that is no number keeps the default";
    EXPECT_EQ(first.pictureField, "PHOTO");
    EXPECT_EQ(first.pictureType, "GIF");
    EXPECT_EQ(first.pictureSyntax, "%PICTUREFIELD%");

    const LinkedViewSettings second = LinkedViewSettings::ForEntry(c, 1);
    EXPECT_EQ(second.caption, "Sample County Linked Data") << "an empty caption entry";
    EXPECT_EQ(second.parentField, "") << "LINKEDVIEWFIELD has no entry 1";
    EXPECT_FALSE(second.hasPicture);
    EXPECT_EQ(second.pictureField, "") << "no LINKEDHASPICTURE entry: no picture list is read";
}

TEST(LinkedViewSettings, TheSourceBringsTypeAndLoginWithTheDecipheredPassword)
{
    ProjectConfiguration c = twoViews();
    c.linkedOdbcSource = "CardsServer";
    c.linkedOdbcType = "DSN";
    c.linkedOdbcUserName = "clerk";
    c.linkedOdbcPassword = modEncrypt::EncryptHexCipherText("s3cret", "clerk");
    const LinkedViewSettings s = LinkedViewSettings::ForEntry(c, 0);
    EXPECT_EQ(s.odbc, "Cards");
    EXPECT_EQ(s.odbcSource, "CardsServer");
    EXPECT_EQ(s.odbcUsername, "clerk");
    EXPECT_EQ(s.odbcPassword, "s3cret");

    c.linkedOdbcUserName = "|clerk";
    c.linkedOdbcPassword = "|AB";
    EXPECT_EQ(LinkedViewSettings::ForEntry(c, 0).odbcPassword, "") << "an empty entry is not deciphered";
}

TEST(LinkedViewSettings, APairedListWithoutItsEntryIsAnError)
{
    struct Case {
        const char *what;
        void (*set)(ProjectConfiguration &);
    } cases[] = {
        {"LINKEDODBCTYPE after LINKEDODBCSOURCE",
         [](ProjectConfiguration &c) { c.linkedOdbcSource = "a|b"; }},
        {"LINKEDODBCPASSWORD after LINKEDODBCUSERNAME",
         [](ProjectConfiguration &c) {
             c.linkedOdbcSource = "a|b";
             c.linkedOdbcType = "DSN|DSN";
             c.linkedOdbcUserName = "u|v";
             c.linkedOdbcPassword = modEncrypt::EncryptHexCipherText("p", "u");
         }},
        {"LINKEDPICTURETYPE after LINKEDPICTUREFIELD",
         [](ProjectConfiguration &c) {
             c.linkedHasPicture = "TRUE|TRUE";
             c.linkedPictureField = "P|P";
             c.linkedPictureType = "JPG";
         }},
        {"LINKEDVIEW after LINKEDODBC", [](ProjectConfiguration &c) { c.linkedView = "APPRAISAL"; }},
    };
    for (const Case &k : cases) {
        ProjectConfiguration c = twoViews();
        k.set(c);
        EXPECT_NO_THROW(LinkedViewSettings::ForEntry(c, 0)) << k.what;
        try {
            LinkedViewSettings::ForEntry(c, 1);
            ADD_FAILURE() << k.what;
        } catch (const ProgramError &e) {
            EXPECT_EQ(e.Number(), 9) << k.what;
        }
    }
}
