// The stored form of an outside inheritance source: reading, writing and the
// records that refuse to be read.

#include "base/files/modEncrypt.h"
#include "platform/system/ProgramError.h"
#include "taskedit/parcels/clsExtInheritance.h"

#include <gtest/gtest.h>

namespace {

using Map = clsExtInheritance::FieldMap;

// Starts from a new object each time, so no field can be left over from an earlier record. A
// ProgramError from DeSerialize passes through to the test.
clsExtInheritance read(const QString &record)
{
    clsExtInheritance source;
    source.DeSerialize(record);
    return source;
}

// The record is eight fields separated by commas. The last is the map: "!" separates pairs and "|"
// separates the local name from the source's column, so "OWNER|OWNNAME" becomes OWNER -> OWNNAME.
TEST(ExtInheritanceRecordTest, ReadsEveryFieldAndTheMapInOrder)
{
    const clsExtInheritance s = read("DSN,Parcels,,,OWNERS,PIN,PARCEL_NO,OWNER|OWNNAME!ADDR|SITEADDR");
    EXPECT_EQ(s.ODBCType(), "DSN");
    EXPECT_EQ(s.ODBCSource(), "Parcels");
    EXPECT_EQ(s.ODBCUsername(), "");
    EXPECT_EQ(s.ODBCPassword(), "");
    EXPECT_EQ(s.TableName(), "OWNERS");
    EXPECT_EQ(s.MasterField(), "PIN");
    EXPECT_EQ(s.RelatedField(), "PARCEL_NO");
    EXPECT_EQ(s.MappedFields(), (Map{{"OWNER", "OWNNAME"}, {"ADDR", "SITEADDR"}}));
}

// In "A|B|C" the third part is dropped and A -> B remains. The map field may be empty, but its
// comma must be there.
TEST(ExtInheritanceRecordTest, ExtraFieldsAndPartsAreIgnoredAndAnEmptyMapIsNoPair)
{
    const clsExtInheritance s = read("UDL,/srv/a.udl,clerk,,T,PIN,APN,A|B|C!D|E,ninth");
    EXPECT_EQ(s.MappedFields(), (Map{{"A", "B"}, {"D", "E"}}));
    EXPECT_TRUE(read("UDL,/srv/a.udl,,,T,PIN,APN,").MappedFields().isEmpty());
}

TEST(ExtInheritanceRecordTest, ThePasswordIsTheCipherTextWithTheInheritanceKey)
{
    clsExtInheritance s;
    s.setODBCType("DSN");
    s.setODBCSource("Owners");
    s.setODBCUsername("clerk");
    s.setODBCPassword("s3cret");
    s.setTableName("OWNERS");
    s.setMasterField("PIN");
    s.setRelatedField("PARCEL_NO");
    s.setMappedFields({{"OWNER", "OWNNAME"}, {"ADDR", "SITEADDR"}});

    const QString record = s.Serialize();
    // The expected cipher text is made by the same routine, and the check that it is not empty
    // keeps a failed encryption from matching an empty field.
    const QString cipher = modEncrypt::EncryptString("s3cret", "RimValley");
    ASSERT_FALSE(cipher.isEmpty());
    EXPECT_EQ(record, "DSN,Owners,clerk," + cipher + ",OWNERS,PIN,PARCEL_NO,OWNER|OWNNAME!ADDR|SITEADDR");
    EXPECT_EQ(s.ODBCPassword(), "s3cret") << "the object keeps the plain password";

    const clsExtInheritance back = read(record);
    EXPECT_EQ(back.ODBCPassword(), "s3cret");
    EXPECT_EQ(back.MappedFields(), s.MappedFields());
    // Writing again gives the same record, which holds only while equal passwords encrypt to equal
    // text.
    EXPECT_EQ(back.Serialize(), record);
}

// An empty password stays an empty field and gets no cipher text. A new object writes seven
// commas, the separators of eight empty fields.
TEST(ExtInheritanceRecordTest, AnEmptyPasswordAndANewObjectWriteEmptyFields)
{
    EXPECT_EQ(read("DSN,Parcels,,,OWNERS,PIN,PARCEL_NO,").Serialize(), "DSN,Parcels,,,OWNERS,PIN,PARCEL_NO,");
    EXPECT_EQ(clsExtInheritance().Serialize(), ",,,,,,,");
}

// Error 9 covers an empty record, one of seven fields with no map, and a pair without "|". A
// repeated local name gives 457, and a password field that does not decrypt gives 20001.
TEST(ExtInheritanceRecordTest, UnreadableRecordsFailWithTheirErrors)
{
    struct Case {
        QString record;
        long number;
    };
    const Case cases[] = {
        {"", 9},
        {"DSN,src,user,,T,PIN,PIN", 9},
        {"DSN,src,,,T,PIN,PIN,A|B!C", 9},
        {"DSN,src,,,T,PIN,PIN,A|B!A|C", 457},
        {"DSN,src,,abc,T,PIN,PIN,A|B", 20001},
    };
    for (const Case &c : cases) {
        clsExtInheritance s;
        try {
            s.DeSerialize(c.record);
            // Reached only if the record was read without an error, which would otherwise pass
            // unnoticed.
            ADD_FAILURE() << "read: " << c.record.toStdString();
        } catch (const ProgramError &e) {
            EXPECT_EQ(e.Number(), c.number) << c.record.toStdString();
        }
    }
}

TEST(ExtInheritanceRecordTest, LocalNamesDifferingInLetterCaseAreTwoKeys)
{
    EXPECT_EQ(read("DSN,src,,,T,PIN,PIN,Owner|A!OWNER|B").MappedFields().size(), 2);
}

} // namespace
