// The maintenance save without its views, on the sample project: only the
// fields the user changed are written; the map's edit state is asked on
// every save; a parcel row that is not there is an error; open tasks keep
// the vendor plug-ins from hearing of the edit; a field another clerk saved
// since it was read is not written over, on each kind of database; numbers
// keep their value through both views in every locale.

#include "AnnouncingPeers.h"
#include "SampleProject.h"
#include "SaveSteps.h"
#include "ScriptedPrompter.h"
#include "SkippedUnchangedUpdates.h"
#include "base/state/ProgramState.h"
#include "base/state/TableNames.h"
#include "maintenance/MaintenanceControlsView.h"
#include "maintenance/MaintenanceGridModel.h"
#include "maintenance/MaintenanceGridView.h"
#include "maintenance/MaintenanceSave.h"
#include "maintenance/NumberInput.h"
#include "maintenance/ParcelRowReader.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/AdoType.h"
#include "platform/fields/FieldDefinitions.h"
#include "platform/linking/LinkingModel.h"
#include "platform/linking/MapReplyStatus.h"

#include <QAbstractItemDelegate>
#include <QDateTime>
#include <QLocale>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class MaintenanceSaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sample = SampleProject::Create(SampleBackend::SQLite);
        ASSERT_TRUE(sample->IsValid()) << qPrintable(sample->Error());
        sample->PrepareState(state, prompter);
        TableNames::SetDefaultNames(state);
        state.tblParcels = "PARCELS";
        state.linkingModel = std::make_shared<LinkingModel>();
        state.linkingModel->setModel(2);
        chrome.integration = true;
        legal = std::make_shared<FieldDefinition>();
        legal->setColumnName("LEGAL");
        legal->setDataKind(FieldDefinition::Text);
        legal->setAllowsNull(true);
        acres = std::make_shared<FieldDefinition>();
        acres->setColumnName("TOTACRES");
        acres->setDataKind(FieldDefinition::Numeric);
        acres->setAllowsNull(true);
        acres->setIsMapAttribute(true);
        auto modDate = std::make_shared<FieldDefinition>();
        modDate->setColumnName("MODDATE");
        modDate->setDataKind(FieldDefinition::DateTime);
        state.parcelFields = std::make_shared<FieldDefinitions>();
        state.parcelFields->Add(modDate);
    }

    QString text(qint64 id, const QString &column)
    {
        QSqlQuery q(sample->Database());
        EXPECT_TRUE(q.exec("SELECT \"" + column + "\" FROM \"PARCELS\" WHERE \"ID\"=" + QString::number(id)));
        return q.next() ? q.value(0).toString() : QString("<none>");
    }

    std::unique_ptr<SampleProject> sample;
    ScriptedPrompter prompter;
    ProgramState state;
    QStringList sent, events;
    long reply = MapReplyStatus::Editable;
    // The map answers reply with every message sent; the vendor plug-ins
    // record the attribute events.
    struct Map : NullMapLinkServices {
        explicit Map(MaintenanceSaveTest &test) : test(test) {}
        bool IsConnected() const override { return connected; }
        QString WaitingQuestion() const override { return waiting; }
        bool SendToMRLWait(const QString &message, int seconds, const QString &, const QString &) override
        {
            test.sent << message + "/" + QString::number(seconds);
            test.state.linkingModel->setReplyStatus(test.reply);
            return true;
        }
        MaintenanceSaveTest &test;
        bool connected = true;
        QString waiting;
    } map{*this};
    struct Vendors : NullOutsideDataServices {
        explicit Vendors(QStringList &events) : events(events) {}
        void SendAttributeToVendors(const QString &id, long document, long type) override
        {
            events << QString("%1,%2,%3").arg(id).arg(document).arg(type);
        }
        QStringList &events;
    } vendors{events};
    IntegrationChrome chrome;
    ServicePeers peers{.mapLink = &map, .outsideData = &vendors};
    FieldDefinitionPtr legal, acres;
};

TEST_F(MaintenanceSaveTest, OnlyFieldsTheUserChangedAreWritten)
{
    const qint64 id = sample->ParcelId("0104001005000");
    const QString modDate = text(id, "MODDATE");
    MaintenanceSave save(state, chrome, peers);
    // Shown differently but not edited (a value the editor could not
    // show), and edited back to the stored text: nothing to write, but the
    // map is asked all the same.
    EXPECT_EQ(save.Save(id, false, {{acres, "1.89", "", false}, {legal, "A", "A", true}}),
              MaintenanceSave::Outcome::Unchanged);
    EXPECT_EQ(sent, QStringList{"VERIFYEDITSTATE/10"});
    EXPECT_EQ(text(id, "MODDATE"), modDate);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(prompter.shown().isEmpty());

    // A parcel not linked: the map attribute is written, and no UPDATE| follows.
    sent.clear();
    reply = 4;
    EXPECT_EQ(save.Save(id, false, {{acres, "1.89", "2.5", true}}), MaintenanceSave::Outcome::Written);
    EXPECT_EQ(text(id, "TOTACRES"), "2.5");
    EXPECT_NE(text(id, "MODDATE"), modDate);
    EXPECT_EQ(sent, QStringList{"VERIFYEDITSTATE/10"});
    EXPECT_EQ(events, QStringList{QString::number(id) + ",-1,2"});
}

TEST_F(MaintenanceSaveTest, ATextModificationDateTakesItsFormatOrElseTheFullDateAndTime)
{
    const qint64 id = sample->ParcelId("0104001005000");
    const FieldDefinitionPtr modDate = state.parcelFields->ItemByName("MODDATE");
    modDate->setDataKind(FieldDefinition::Text);
    MaintenanceSave save(state, chrome, peers);
    const struct {
        const char *format;
        const char *form; // what the stamp reads back in
    } cases[] = {{"", "yyyy-MM-dd HH:mm:ss"}, {"  ", "yyyy-MM-dd HH:mm:ss"}, {"dd.MM.yyyy", "dd.MM.yyyy"}};
    int step = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        modDate->Format().setDateFormat(c.format);
        const QDate day = QDate::currentDate();
        EXPECT_EQ(save.Save(id, false, {{legal, text(id, "LEGAL"), QString("legal %1").arg(++step), true}}),
                  MaintenanceSave::Outcome::Written)
            << prompter.texts().join("\n").toStdString();
        const QString stamped = text(id, "MODDATE");
        const QDate stampedDay = QDateTime::fromString(stamped, c.form).date();
        EXPECT_TRUE(stampedDay == day || stampedDay == QDate::currentDate()) << stamped.toStdString();
    }
}

TEST_F(MaintenanceSaveTest, NoLinkingModelOrConnectionAsksNothingAndSkipsMappedFieldsOfLinkedParcels)
{
    const qint64 id = sample->ParcelId("0104001001000");
    const QString acresBefore = text(id, "TOTACRES");
    map.connected = false;
    MaintenanceSave save(state, chrome, peers);
    prompter.planYesNo(false);
    EXPECT_EQ(save.Save(id, true, {{acres, acresBefore, "9", true}, {legal, "", "NEW", true}}),
              MaintenanceSave::Outcome::Declined);
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(text(id, "LEGAL"), "LOT 1 BLOCK 1 ASPEN HEIGHTS");
    EXPECT_EQ(text(id, "TOTACRES"), acresBefore);
}

TEST_F(MaintenanceSaveTest, ARowCountOtherThanOneIsAnErrorAndNothingIsKept)
{
    MaintenanceSave save(state, chrome, peers);
    EXPECT_EQ(save.Save(999999, false, {{legal, "", "NEW", true}}), MaintenanceSave::Outcome::Failed);
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_TRUE(prompter.shown()[0].text.contains("frmStart.cmdMaintSave_Click"));
    EXPECT_TRUE(prompter.shown()[0].text.contains("Last Query: UPDATE"));
    EXPECT_TRUE(events.isEmpty());
}

// A value its column cannot hold is refused with a message that names the
// field and the limit; nothing is written and the map is not asked.
TEST_F(MaintenanceSaveTest, AValueTheColumnCannotHoldIsRefusedAndNothingIsWritten)
{
    const qint64 id = sample->ParcelId("0104001005000");
    auto field = [](const char *column, const char *caption, int kind, int adoType, int precision, int scale,
                    int length, bool allowsNull) {
        auto f = std::make_shared<FieldDefinition>();
        f->setColumnName(column);
        f->setCaption(caption);
        f->setDataKind(kind);
        f->setAdoType(adoType);
        f->setPrecision(precision);
        f->setScale(scale);
        f->setLength(length);
        f->setAllowsNull(allowsNull);
        return f;
    };
    // The sample's columns: NUMERIC(10,3), VARCHAR(60), TIMESTAMP.
    const FieldDefinitionPtr totAcres =
        field("TOTACRES", "Total Acres", FieldDefinition::Numeric, AdoType::Numeric, 10, 3, 0, false);
    const FieldDefinitionPtr subName =
        field("SUBNAME", "Subdivision", FieldDefinition::Text, AdoType::VarChar, 0, 0, 60, true);
    const FieldDefinitionPtr actDate =
        field("ACTDATE", "Activity Date", FieldDefinition::DateTime, AdoType::DBTimeStamp, 0, 0, 0, true);
    const FieldDefinitionPtr count =
        field("TOTACRES", "Lots", FieldDefinition::Numeric, AdoType::SmallInt, 5, 0, 0, true);
    struct Case {
        FieldDefinitionPtr field;
        QString typed;
        QString message;
    };
    const Case cases[] = {
        {totAcres, "12345678", "Total Acres takes at most 7 digits before the decimal point."},
        {totAcres, "-10000000", "Total Acres takes at most 7 digits before the decimal point."},
        {totAcres, "1.2345", "Total Acres takes at most 3 decimal places."},
        {totAcres, "1e300", "Total Acres takes at most 7 digits before the decimal point."},
        {totAcres, "twelve", "Total Acres must be a number, such as 1250.5."},
        {totAcres, "", "Total Acres requires a value."},
        {count, "40000", "Lots must be between -32768 and 32767."},
        {count, "4.5", "Lots must be a whole number."},
        {subName, QString(61, 'x'), "Subdivision takes at most 60 characters."},
        {actDate, "01/01/10000", "Activity Date must be a date in the form MM/dd/yyyy."},
        {actDate, "0099-12-31", "Activity Date must be a date between 01/01/0100 and 12/31/9999."},
    };
    MaintenanceSave save(state, chrome, peers);
    const QStringList columns{"TOTACRES", "SUBNAME", "ACTDATE", "MODDATE"};
    QStringList before;
    for (const QString &column : columns)
        before << text(id, column);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        prompter.clear();
        sent.clear();
        EXPECT_EQ(save.Save(id, false, {{legal, "", "NEW", true}, {c.field, "1.89", c.typed, true}}),
                  MaintenanceSave::Outcome::Failed);
        ASSERT_EQ(prompter.shown().size(), 1);
        EXPECT_EQ(prompter.shown()[0].text, c.message);
        EXPECT_EQ(prompter.shown()[0].caption, "Invalid Value");
        EXPECT_TRUE(sent.isEmpty()) << "refused before the map is asked";
    }
    QStringList after;
    for (const QString &column : columns)
        after << text(id, column);
    EXPECT_EQ(after, before);
    EXPECT_NE(text(id, "LEGAL"), "NEW") << "nothing of the save is written";

    // The largest values the columns hold are written as typed.
    prompter.clear();
    EXPECT_EQ(save.Save(id, false,
                        {{totAcres, "1.89", "9999999.999", true},
                         {subName, "", QString(60, 'x'), true},
                         {actDate, "", "9999-12-31", true}}),
              MaintenanceSave::Outcome::Written)
        << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(text(id, "TOTACRES"), "9999999.999");
    EXPECT_EQ(text(id, "SUBNAME"), QString(60, 'x'));
    EXPECT_TRUE(text(id, "ACTDATE").startsWith("9999-12-31"));
}

TEST_F(MaintenanceSaveTest, AParcelOfAnOpenTaskKeepsThePlugInsQuiet)
{
    const qint64 id = sample->ParcelId("0104001005000");
    QSqlQuery q(sample->Database());
    ASSERT_TRUE(q.exec("INSERT INTO \"Tasks\" (\"UserOpen\",\"Type\",\"TimeOpen\",\"Status\") VALUES "
                       "(1,1,'2024-01-01 00:00:00','O')"))
        << q.lastError().text().toStdString();
    ASSERT_TRUE(q.exec("INSERT INTO \"Transactions\" (\"TaskID\",\"MasterID\",\"TypeID\",\"PIN\",\"Role\") "
                       "SELECT MAX(\"ID\"), " +
                       QString::number(id) + ", 1, '0104001005000', 'P' FROM \"Tasks\""))
        << q.lastError().text().toStdString();
    MaintenanceSave save(state, chrome, peers);
    EXPECT_TRUE(save.HasPendingTasks(id));
    EXPECT_EQ(save.Save(id, false, {{legal, "", "NEW", true}}), MaintenanceSave::Outcome::Written);
    EXPECT_TRUE(events.isEmpty());
    ASSERT_TRUE(q.exec("UPDATE \"Tasks\" SET \"Status\"='C'"));
    EXPECT_FALSE(save.HasPendingTasks(id));
}

// The values a view read come back through each kind of driver (SQLite,
// PostgreSQL, ODBC): a field still holding its read value is written, one
// that clerk B (a second connection) saved since is not.
// A copy of the sample project on the backend of the parameter, opened as
// the current project with the sample's parcel table.
class SampleSaveTest : public ::testing::TestWithParam<SampleBackend> {
protected:
    void SetUp() override
    {
        sample = SampleProject::Create(GetParam());
        if (sample->Skipped())
            GTEST_SKIP() << "no PostgreSQL server";
        ASSERT_TRUE(sample->IsValid()) << qPrintable(sample->Error());
        sample->OpenAsCurrentProject(state, prompter, home.path());
        SaveSteps::UseSampleParcels(state, *sample);
    }

    QTemporaryDir home;
    std::unique_ptr<SampleProject> sample;
    ScriptedPrompter prompter;
    ProgramState state;
};

class MaintenanceSaveMeanwhileTest : public SampleSaveTest {
protected:
    void SetUp() override
    {
        SampleSaveTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QSqlDatabase b = QSqlDatabase::cloneDatabase(sample->ConnectionName(), clerkB);
        ASSERT_TRUE(b.open()) << b.lastError().text().toStdString();
    }
    void TearDown() override { QSqlDatabase::removeDatabase(clerkB); }

    static FieldDefinitionPtr field(const char *column, const char *caption, int kind)
    {
        auto f = std::make_shared<FieldDefinition>();
        f->setColumnName(column);
        f->setCaption(caption);
        f->setDataKind(kind);
        f->setAllowsNull(true);
        return f;
    }
    // The field as the pages collect it from the row read, with its copy.
    MaintenanceField collected(const FieldDefinitionPtr &f, const ParcelRead &read,
                               const QString &typed) const
    {
        return SaveSteps::Collected(state, f, read, typed);
    }
    QVariant stored(const QString &column) const
    {
        QSqlQuery q(sample->Database());
        EXPECT_TRUE(q.exec("SELECT \"" + column + "\" FROM \"" +
                           sample->Table("PARCELS").replace(".", "\".\"") +
                           "\" WHERE \"ID\"=" + QString::number(id)));
        return q.next() ? q.value(0) : QVariant();
    }

    const QString clerkB = "maintenance-clerk-B";
    qint64 id = 0;
};

TEST_P(MaintenanceSaveMeanwhileTest, AFieldIsWrittenOnlyWhileItHoldsTheValueRead)
{
    id = sample->ParcelId("0104001005000");
    struct Case {
        FieldDefinitionPtr field;
        QString typed;      // by A, saved with nobody between
        QString typedAgain; // by A, saved after B's save
        QString savedByB;   // B's value, as a literal
        QString told;       // the line naming the field, up to its value
    };
    const Case cases[] = {
        {field("LEGAL", "Legal Description", FieldDefinition::Text), "typed by A", "typed again by A",
         "'typed by B'", "Legal Description is now \"typed by B\"."},
        // Read as Null: compared as Null.
        {field("REMARKS", "Remarks", FieldDefinition::Text), "typed by A", "typed again by A", "'typed by B'",
         "Remarks is now \"typed by B\"."},
        {field("TOTACRES", "Acres", FieldDefinition::Numeric), "12.5", "13.25", "7.125",
         "Acres is now \"7.125\"."},
        {field("ACTDATE", "Active Date", FieldDefinition::DateTime), "2024-12-31", "2025-01-31",
         "'2020-01-02 00:00:00'", "Active Date is now \"2020"},
    };
    const NullMainChrome chrome;
    MaintenanceSave save(state, chrome, {});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field->ColumnName().toStdString());
        prompter.clear();
        // Nobody between the read and the save: the read value (a Null, a
        // number, a date as the driver gives them) still matches.
        ParcelRead read = ParcelRowReader::Read(state, id);
        EXPECT_EQ(save.Save(id, false, {collected(c.field, read, c.typed)}),
                  MaintenanceSave::Outcome::Written)
            << prompter.texts().join("\n").toStdString();
        EXPECT_TRUE(
            state.sqlDialect->VariantToText(stored(c.field->ColumnName())).startsWith(c.typed.left(4)));

        // B saves the field after A read it: A writes nothing and is told.
        read = ParcelRowReader::Read(state, id);
        QSqlQuery b(QSqlDatabase::database(clerkB));
        ASSERT_TRUE(b.exec("UPDATE \"" + sample->Table("PARCELS").replace(".", "\".\"") + "\" SET \"" +
                           c.field->ColumnName() + "\"=" + c.savedByB +
                           " WHERE \"ID\"=" + QString::number(id)))
            << b.lastError().text().toStdString();
        const QVariant byB = stored(c.field->ColumnName());
        const QVariant modDate = stored("MODDATE");
        EXPECT_EQ(save.Save(id, false, {collected(c.field, read, c.typedAgain)}),
                  MaintenanceSave::Outcome::Changed);
        EXPECT_EQ(stored(c.field->ColumnName()), byB);
        EXPECT_EQ(stored("MODDATE"), modDate);
        ASSERT_EQ(prompter.shown().size(), 1);
        EXPECT_EQ(prompter.shown()[0].caption, "Parcel Changed");
        EXPECT_TRUE(prompter.shown()[0].text.startsWith(
            "Another user has changed this parcel since it was shown here. Nothing was saved.\r\n" + c.told))
            << prompter.shown()[0].text.toStdString();
        // Saved again against what the save found, A's value stands.
        EXPECT_EQ(save.Save(id, false, {collected(c.field, save.CurrentRow(), c.typedAgain)}),
                  MaintenanceSave::Outcome::Written);
        EXPECT_TRUE(
            state.sqlDialect->VariantToText(stored(c.field->ColumnName())).startsWith(c.typedAgain.left(4)));
    }
}

// On a register whose parcel table skips updates that change nothing, a
// save of another spelling of the stored value within the second of the
// row's last change changes no row: it is written, and no conflict is
// claimed. A change another clerk saved since the read is still refused.
TEST_P(MaintenanceSaveMeanwhileTest,
       AnotherSpellingOfTheStoredValueIsNoConflictWhereUnchangedUpdatesAreSkipped)
{
    ASSERT_EQ(SkipUpdatesChangingNothing(*sample, "PARCELS"), QString());
    id = sample->ParcelId("0104001005000");
    const QString table = '"' + sample->Table("PARCELS").replace(".", "\".\"") + '"';
    const FieldDefinitionPtr acres = field("TOTACRES", "Acres", FieldDefinition::Numeric);
    const struct {
        FieldDefinitionPtr field;
        const char *stored; // as SQL
        const char *typed;
    } cases[] = {
        {acres, "1.5", "1.50"},
        {field("ACTDATE", "Active Date", FieldDefinition::DateTime), "'2024-12-31 00:00:00'", "2024-12-31"},
    };
    const NullMainChrome chrome;
    MaintenanceSave save(state, chrome, {});
    QSqlQuery b(QSqlDatabase::database(clerkB));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field->ColumnName().toStdString());
        // The row was last changed in the second the save runs in, so the
        // save's modification date leaves it as it was; tried again when the
        // clock passed into the next second meanwhile.
        for (int tries = 0;; ++tries) {
            ASSERT_LT(tries, 5);
            const QDateTime second = QDateTime::currentDateTime();
            ASSERT_TRUE(b.exec("UPDATE " + table + " SET \"" + c.field->ColumnName() + "\"=" + c.stored +
                               ", \"MODDATE\"='" + second.toString("yyyy-MM-dd HH:mm:ss") +
                               "' WHERE \"ID\"=" + QString::number(id)))
                << b.lastError().text().toStdString();
            const QVariant before = stored(c.field->ColumnName());
            prompter.clear();
            EXPECT_EQ(save.Save(id, false, {collected(c.field, ParcelRowReader::Read(state, id), c.typed)}),
                      MaintenanceSave::Outcome::Written)
                << prompter.texts().join("\n").toStdString();
            EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
            EXPECT_EQ(stored(c.field->ColumnName()), before);
            if (QDateTime::currentDateTime().toSecsSinceEpoch() == second.toSecsSinceEpoch())
                break;
        }
    }

    // B saves another number after A read the row: refused, and A is told.
    const ParcelRead read = ParcelRowReader::Read(state, id);
    ASSERT_TRUE(b.exec("UPDATE " + table + " SET \"TOTACRES\"=7.125 WHERE \"ID\"=" + QString::number(id)))
        << b.lastError().text().toStdString();
    const QVariant byB = stored("TOTACRES");
    prompter.clear();
    EXPECT_EQ(save.Save(id, false, {collected(acres, read, "1.50")}), MaintenanceSave::Outcome::Changed);
    EXPECT_EQ(stored("TOTACRES"), byB);
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].caption, "Parcel Changed");
    EXPECT_TRUE(prompter.shown()[0].text.contains("Acres is now \"7.125\"."))
        << prompter.shown()[0].text.toStdString();
}

// While A's refusal stands, B's program writes the same parcel at once: the
// save's transaction has ended before the box is shown, so it holds neither
// the parcel's row nor SQLite's one writer's lock while A reads it (B would
// wait for A, and on SQLite fail after its 30 s).
TEST_P(MaintenanceSaveMeanwhileTest, BWritesTheParcelAtOnceWhileTheRefusalStands)
{
    id = sample->ParcelId("0104001005000");
    const QString table = '"' + sample->Table("PARCELS").replace(".", "\".\"") + '"';
    const QString where = " WHERE \"ID\"=" + QString::number(id);
    const FieldDefinitionPtr acres = field("TOTACRES", "Acres", FieldDefinition::Numeric);
    const NullMainChrome chrome;
    MaintenanceSave save(state, chrome, {});
    QSqlQuery b(QSqlDatabase::database(clerkB));
    // B waits for no lock: on SQLite it does not wait at all, on PostgreSQL
    // it takes the row without waiting first.
    if (GetParam() != SampleBackend::PostgreSQL) {
        ASSERT_TRUE(b.exec("PRAGMA busy_timeout = 0")) << b.lastError().text().toStdString();
    }
    const ParcelRead read = ParcelRowReader::Read(state, id);
    ASSERT_TRUE(b.exec("UPDATE " + table + " SET \"TOTACRES\"=7.125" + where))
        << b.lastError().text().toStdString();
    QString waited;
    prompter.whileShown = [&](const ScriptedPrompter::Shown &) {
        if ((GetParam() == SampleBackend::PostgreSQL &&
             !b.exec("SELECT 1 FROM " + table + where + " FOR UPDATE NOWAIT")) ||
            !b.exec("UPDATE " + table + " SET \"LEGAL\"='SECOND CLERK'" + where))
            waited = b.lastError().text();
    };
    EXPECT_EQ(save.Save(id, false, {collected(acres, read, "1.50")}), MaintenanceSave::Outcome::Changed);
    prompter.whileShown = nullptr;
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].caption, "Parcel Changed");
    EXPECT_EQ(waited, QString());
    EXPECT_EQ(stored("LEGAL").toString(), "SECOND CLERK");
}

// A number the program wrote itself is read back as written, whatever the
// clerk's locale: each view shows the stored number in its own form and a
// number typed in that form is stored as typed.
class MaintenanceNumberLocaleTest : public SampleSaveTest {
protected:
    void SetUp() override
    {
        SampleSaveTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        acres = std::make_shared<FieldDefinition>();
        acres->setColumnName("TOTACRES");
        acres->setCaption("Acres");
        acres->setDataKind(FieldDefinition::Numeric);
        acres->setAllowsNull(true);
        acres->Format().setControlKind(FieldFormat::ControlNumber);
        state.parcelFields->Add(acres);
        id = sample->ParcelId("0104001005000");
        controls = std::make_unique<MaintenanceControlsView>(state, container, controlsSave);
        controls->BuildMaintenanceControls(state.parcelFields.get(), nullptr);
        controlsEditor = qobject_cast<NumberInput *>(controls->EditorOf("TOTACRES"));
        ASSERT_TRUE(controlsEditor);
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    void store(const QString &value)
    {
        QSqlQuery q(sample->Database());
        ASSERT_TRUE(q.exec("UPDATE \"" + sample->Table("PARCELS").replace(".", "\".\"") +
                           "\" SET \"TOTACRES\"=" + value + " WHERE \"ID\"=" + QString::number(id)))
            << q.lastError().text().toStdString();
    }
    double stored()
    {
        QSqlQuery q(sample->Database());
        EXPECT_TRUE(q.exec("SELECT \"TOTACRES\" FROM \"" + sample->Table("PARCELS").replace(".", "\".\"") +
                           "\" WHERE \"ID\"=" + QString::number(id)));
        return q.next() ? q.value(0).toDouble() : -1;
    }
    static void type(QLineEdit &editor, const QString &text)
    {
        editor.selectAll();
        QTest::keyClicks(&editor, text);
    }

    FieldDefinitionPtr acres;
    qint64 id = 0;
    const NullMainChrome chrome;
    // The controls view with its number input of the acres.
    QWidget container;
    QPushButton controlsSave{"Save", &container};
    std::unique_ptr<MaintenanceControlsView> controls;
    NumberInput *controlsEditor = nullptr;
};

TEST_P(MaintenanceNumberLocaleTest, BothViewsShowAndSaveTheNumberAsStoredInEveryLocale)
{
    QTableView table;
    QPushButton gridSave;
    MaintenanceGridView grid(state, table, gridSave);
    grid.BuildMaintenanceGrid(state.parcelFields.get());
    int acresRow = -1;
    for (int i = 0; i < grid.Model().Columns().size(); ++i)
        if (grid.Model().Columns().at(i).dataField == "TOTACRES")
            acresRow = i;
    ASSERT_GE(acresRow, 0);

    for (const char *locale : {"C", "en_US", "de_DE", "fr_FR"})
        for (const QString value : {"1.234", "0.001", "0.125", "123.456"}) {
            SCOPED_TRACE(QString("%1 %2").arg(locale, value).toStdString());
            QLocale::setDefault(QLocale(locale));
            MaintenanceSave save(state, chrome, {});

            // The controls view.
            store(value);
            ParcelRead read = ParcelRowReader::Read(state, id);
            controls->BindMaintenanceControls(read.values, false);
            EXPECT_EQ(controlsEditor->text(), value);
            store("7");
            read = ParcelRowReader::Read(state, id);
            controls->BindMaintenanceControls(read.values, false);
            type(*controlsEditor, value);
            EXPECT_EQ(save.Save(id, false, controls->CollectFields(read.values)),
                      MaintenanceSave::Outcome::Written)
                << prompter.texts().join("\n").toStdString();
            EXPECT_DOUBLE_EQ(stored(), value.toDouble());

            // The grid view's cell editor.
            store(value);
            read = ParcelRowReader::Read(state, id);
            grid.BindMaintenanceGrid(read.values, false);
            const QModelIndex cell = grid.Model().index(acresRow, 0);
            ASSERT_TRUE(cell.isValid());
            QAbstractItemDelegate *delegate = table.itemDelegateForIndex(cell);
            std::unique_ptr<QWidget> editor(delegate->createEditor(&table, QStyleOptionViewItem(), cell));
            auto *gridEditor = qobject_cast<NumberInput *>(editor.get());
            ASSERT_TRUE(gridEditor);
            delegate->setEditorData(gridEditor, cell);
            EXPECT_EQ(gridEditor->text(), value);
            store("7");
            read = ParcelRowReader::Read(state, id);
            grid.BindMaintenanceGrid(read.values, false);
            delegate->setEditorData(gridEditor, cell);
            type(*gridEditor, value);
            delegate->setModelData(gridEditor, &grid.Model(), cell);
            const auto storedValue = [&read](const QString &column) { return read.values.Value(0, column); };
            EXPECT_EQ(save.Save(id, false, grid.CollectFields(storedValue)),
                      MaintenanceSave::Outcome::Written)
                << prompter.texts().join("\n").toStdString();
            EXPECT_DOUBLE_EQ(stored(), value.toDouble());
        }
}

TEST_P(MaintenanceNumberLocaleTest, ANumberTypedWithAThousandsSeparatorIsRefusedWithAWord)
{
    // "1,250" means one and a quarter to a clerk of decimal commas: it is
    // neither read as 1250 nor stored.
    QLocale::setDefault(QLocale("de_DE"));
    store("7");
    const ParcelRead read = ParcelRowReader::Read(state, id);
    controls->BindMaintenanceControls(read.values, false);
    MaintenanceSave save(state, chrome, {});
    for (const QString typed : {"1,250", "1,5"}) {
        SCOPED_TRACE(typed.toStdString());
        type(*controlsEditor, typed);
        prompter.clear();
        EXPECT_NE(save.Save(id, false, controls->CollectFields(read.values)),
                  MaintenanceSave::Outcome::Written);
        EXPECT_EQ(prompter.texts(), QStringList{"Acres must be a number, such as 1250.5."});
        EXPECT_DOUBLE_EQ(stored(), 7);
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, MaintenanceNumberLocaleTest,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                         [](const auto &info) {
                             return info.param == SampleBackend::SQLite ? "SQLite" : "PostgreSQL";
                         });

INSTANTIATE_TEST_SUITE_P(Databases, MaintenanceSaveMeanwhileTest,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL,
                                           SampleBackend::OdbcSqlite),
                         [](const auto &info) {
                             return info.param == SampleBackend::SQLite       ? "SQLite"
                                    : info.param == SampleBackend::PostgreSQL ? "PostgreSQL"
                                                                              : "OdbcSqlite";
                         });

} // namespace

// Inside another command's wait for the map the save cannot ask its own
// question: it is refused with one message naming that command, asks and
// writes nothing, and keeps the edits on the page. A save that would not
// ask the map (no connection) goes on.
TEST_F(MaintenanceSaveTest, InsideAnotherCommandsMapQuestionASaveThatWouldAskIsRefused)
{
    const qint64 id = sample->ParcelId("0104001005000");
    const QString legalBefore = text(id, "LEGAL");
    map.waiting = QStringLiteral("Retire");
    MaintenanceSave refused(state, chrome, peers);
    EXPECT_EQ(refused.Save(id, false, {{legal, legalBefore, "NEW", true}}), MaintenanceSave::Outcome::Failed);
    EXPECT_EQ(prompter.texts(), QStringList{"\"Retire\" is waiting for the map; try again when it ends."});
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(text(id, "LEGAL"), legalBefore);
    EXPECT_TRUE(events.isEmpty());

    prompter.clear();
    map.connected = false;
    MaintenanceSave unasked(state, chrome, peers);
    EXPECT_EQ(unasked.Save(id, false, {{legal, legalBefore, "NEW", true}}),
              MaintenanceSave::Outcome::Written);
    EXPECT_TRUE(prompter.texts().isEmpty());
    EXPECT_EQ(text(id, "LEGAL"), "NEW");
}
