// The folders that the seek through the PIN index finds are the folders of
// the distinct-row statement: same keys, values and pictures in the same
// order, at every level, on the sample and on a generated register with odd
// parcels in it.
#include "CardFixture.h"
#include "parcels/CardFolderKey.h"
#include "base/sql/ProjectSql.h"
#include "parcels/ChildFolderReader.h"
#include "parcels/FolderStatements.h"
#include "platform/db/DatabaseType.h"
#include "platform/pin/PinGlyph.h"
#include "platform/pin/PinGlyphs.h"

#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

QString describe(const QList<ChildFolder> &folders)
{
    QStringList lines;
    for (const ChildFolder &f : folders)
        lines << f.prefix + u'|' + f.value + u'|' + f.image;
    return lines.join(u'\n');
}

class ChildFolderReaderTest : public CardBackendTest {
protected:
    // Compares both readings below `key` and, level by level, below each
    // child; gives the number of folders compared.
    int compareBelow(const QString &key)
    {
        FolderStatements sql(f->state);
        ChildFolderReader reader(f->state, sql);
        EXPECT_FALSE(sql.ChildFolderSeek(key).isEmpty()) << qPrintable(key);
        const QList<ChildFolder> seek = reader.Read(key);
        const QList<ChildFolder> scan = reader.ReadByScan(key);
        EXPECT_EQ(describe(seek), describe(scan)) << "below " << qPrintable(key);
        int compared = static_cast<int>(seek.size());
        const int child = sql.ChildLevelIndex(key);
        const QString letter = sql.Glyph().Fields().Item(child).Letter();
        if (child < sql.DeepestLevelIndex())
            for (const ChildFolder &folder : seek)
                compared += compareBelow(letter + folder.prefix);
        return compared;
    }

    // Adds parcels (PIN, ACTIVE, STATUS; an empty QVariant is NULL).
    void add(const QList<std::tuple<QVariant, QString, QVariant>> &parcels)
    {
        QSqlQuery q(f->sample->Database());
        ASSERT_TRUE(
            q.prepare("INSERT INTO " + f->Table() + " (\"PIN\", \"ACTIVE\", \"STATUS\") VALUES (?, ?, ?)"));
        for (const auto &[pin, active, status] : parcels) {
            q.addBindValue(pin.isValid() ? pin : QVariant(QMetaType::fromType<QString>()));
            q.addBindValue(active);
            q.addBindValue(status.isValid() ? status : QVariant(QMetaType::fromType<QString>()));
            ASSERT_TRUE(q.exec()) << qPrintable(pin.toString());
        }
    }
};

TEST_P(ChildFolderReaderTest, TheSampleGivesTheSameFoldersBothWays)
{
    EXPECT_GT(compareBelow(CardFolderKey::Root), 5);
}

// A finished office: every active parcel linked, so that no folder holds an
// unlinked one and each status seek finds nothing.
TEST_P(ChildFolderReaderTest, AnAllLinkedRegisterGivesTheSameFoldersBothWays)
{
    QSqlQuery q(f->sample->Database());
    ASSERT_TRUE(q.exec("UPDATE " + f->Table() +
                       " SET \"STATUS\" = 'L' WHERE \"ACTIVE\" = 'Y' AND \"STATUS\" IS NULL"));
    add({{"0701001001000", "N", "H"}, {"0701001002000", "N", QVariant()}, {"0702001001000", "Y", "B"}});
    EXPECT_GT(compareBelow(CardFolderKey::Root), 5);
    FolderStatements sql(f->state);
    const QList<ChildFolder> blocks = ChildFolderReader(f->state, sql).Read("B0701");
    ASSERT_EQ(blocks.size(), 1);
    EXPECT_EQ(blocks[0].image, "closedretired");
    for (const ChildFolder &township : ChildFolderReader(f->state, sql).Read(CardFolderKey::Root))
        EXPECT_NE(township.image, "closed") << qPrintable(township.prefix);
}

TEST_P(ChildFolderReaderTest, AGeneratedRegisterWithOddParcelsGivesTheSameFoldersBothWays)
{
    QList<std::tuple<QVariant, QString, QVariant>> parcels;
    const QVariant null;
    // Townships 03-06 with sections and blocks of every picture.
    for (int n = 0; n < 600; ++n) {
        const QString pin = QString("%1%2%3%4000")
                                .arg(3 + n % 4, 2, 10, QChar('0'))
                                .arg(1 + n / 4 % 9, 2, 10, QChar('0'))
                                .arg(1 + n / 36 % 5, 3, 10, QChar('0'))
                                .arg(n, 3, 10, QChar('0'));
        const int kind = n % 7;
        parcels.append({pin, kind == 6 ? "N" : "Y",
                        kind < 2    ? null
                        : kind < 4  ? QVariant("L")
                        : kind == 4 ? QVariant("B")
                                    : QVariant("H")});
    }
    // Only retired; only linked; only historical or an empty status.
    parcels.append({"0701001001000", "N", null});
    parcels.append({"0801001001000", "Y", "L"});
    parcels.append({"0801002001000", "Y", "B"});
    parcels.append({"0901001001000", "Y", "H"});
    parcels.append({"0902001001000", "Y", ""});
    parcels.append({"0902001002000", "y", null});
    // Incomplete PINs: none, short, long, one character of two bytes.
    parcels.append({null, "Y", null});
    parcels.append({"1001", "Y", null});
    parcels.append({"10010010010001", "Y", null});
    parcels.append({"100100100100\u00e9", "Y", null});
    parcels.append({"1002001001000", "N", null});
    // Characters that a LIKE pattern would take as wildcards or escapes.
    parcels.append({"11_2001001000", "Y", null});
    parcels.append({"11%2001001000", "Y", "L"});
    parcels.append({"11\\2001001000", "N", null});
    parcels.append({"1112001001000", "Y", "B"});
    add(parcels);
    EXPECT_GT(compareBelow(CardFolderKey::Root), 50);
    // The root counts the parcels with a PIN, however the database counts.
    QSqlQuery counted = ProjectSql(f->state).Select(FolderStatements(f->state).Count(CardFolderKey::Root));
    QSqlQuery pins = ProjectSql(f->state).Select("SELECT COUNT(\"PIN\") FROM " + f->Table());
    ASSERT_TRUE(counted.next() && pins.next());
    EXPECT_EQ(counted.value(0).toLongLong(), pins.value(0).toLongLong());
}

TEST_P(ChildFolderReaderTest, OtherDatabasesAndSegmentsOutsideTheKeyKeepTheDistinctRows)
{
    FolderStatements sql(f->state);
    const long kind = f->state.databaseType;
    f->state.databaseType = DatabaseType::Odbc;
    EXPECT_EQ(sql.ChildFolderSeek(CardFolderKey::Root), "");
    f->state.databaseType = kind;
    // A segment stored past the folder's key cannot be read from the key.
    f->state.pinGlyphs->Item("Database")
        .DeSerialize("Township=99;dboffset=2~Section=99~Block=999~Parcel=999~Unit=999", "~");
    EXPECT_EQ(sql.ChildFolderSeek(CardFolderKey::Root), "");
    EXPECT_NE(sql.ChildFolderSeek("A01"), "");
}

INSTANTIATE_TEST_SUITE_P(Backends, ChildFolderReaderTest,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                         CardBackendName);

} // namespace
