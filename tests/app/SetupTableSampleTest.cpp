// The sample project, on SQLite and on PostgreSQL, read into the program
// state: every Setup key the sample sets, checked against the value it gives.

#include "platform/linking/CondoLinkingModel.h"
#include "platform/fields/ControlPosition.h"
#include "platform/fields/FieldDefinitions.h"
#include "platform/linking/LinkingModel.h"
#include "platform/pin/PinGlyphs.h"
#include "platform/db/ProjectConnection.h"
#include "SampleProject.h"
#include "ScriptedPrompter.h"
#include "platform/db/SqlDialect.h"
#include "base/state/ProgramState.h"
#include "app/SetupTableLoader.h"
#include "base/state/TableNames.h"
#include "RecordingPages.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Loads the Setup table of a real sample database on two backends and compares what lands in the
// program state with expected values. SetUp prepares sample and state for each test; the tests
// then call the loader directly or through load(), which resets prompter and table names so that
// one test can load several times. addRow and setVersion change rows in the database, so their
// effect shows only after the next load. A refusal is seen both in the loader's return value and
// in the texts the prompter keeps.
class SetupTableSampleTest : public ::testing::TestWithParam<SampleBackend> {
protected:
    void SetUp() override
    {
        sample = SampleProject::Create(GetParam());
        // GTEST_SKIP returns from SetUp at once and the test body is not run, so nothing below
        // needs to cope with a backend that has no database.
        if (sample->Skipped())
            GTEST_SKIP() << "MARROWBY_TEST_PG is not set";
        ASSERT_TRUE(sample->IsValid()) << qPrintable(sample->Error());
        sample->PrepareState(state, prompter);
        state.currentProject = std::make_shared<ProjectConnection>();
        state.currentProject->setSchema(sample->Schema());
        TableNames::SetDefaultNames(state);
    }

    // Quotes each dotted part by itself: S.Setup becomes "S"."Setup", while quotes around the
    // whole would name one table with a dot in it. PostgreSQL folds unquoted names to lower case,
    // so the mixed-case names need the quotes.
    QString setupTable() const
    {
        QStringList parts;
        for (const QString &part : sample->Table("Setup").split('.'))
            parts << '"' + part + '"';
        return parts.join('.');
    }

    // Appends a Setup row after the sample's rows.
    void addRow(const QString &key, const QString &value)
    {
        QSqlQuery q(sample->Database());
        // A table name cannot be a bound parameter, so it is joined into the text; the key and the
        // value are bound.
        q.prepare("INSERT INTO " + setupTable() + " (\"VBVariableName\", \"VBVariableValue\") VALUES (?, ?)");
        q.addBindValue(key);
        q.addBindValue(value);
        // A failed ASSERT leaves only this helper. The failure is recorded, but the calling test
        // goes on.
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }

    void setVersion(const QString &version)
    {
        QSqlQuery q(sample->Database());
        // An UPDATE that matches no row still succeeds, so the sample must hold a MRAVERSION row
        // in exactly this spelling.
        q.prepare("UPDATE " + setupTable() +
                  " SET \"VBVariableValue\" = ? WHERE \"VBVariableName\" = 'MRAVERSION'");
        q.addBindValue(version);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }

    // The texts found afterwards belong to this load alone, and a table name set by an earlier
    // load, as PARCELTABLE does, is put back to its default first.
    bool load()
    {
        prompter.clear();
        TableNames::SetDefaultNames(state);
        return SetupTableLoader(state, &pages).LoadSetupTable();
    }

    // Members are destroyed in reverse order, so the state goes first, while the prompter it was
    // prepared with and the sample still exist.
    std::unique_ptr<SampleProject> sample;
    ScriptedPrompter prompter;
    RecordingPages pages;
    ProgramState state;
};

// Joins the values in list order, so a comparison with the result checks the order as well as the
// contents. The column must exist, as the item found is used without a test.
QString domainOf(const FieldDefinitions &fields, const QString &column)
{
    QStringList out;
    for (const auto &v : fields.ItemByName(column)->DomainValues())
        out << v.Value() + "=" + v.DisplayText();
    return out.join(";");
}

} // namespace

TEST_P(SetupTableSampleTest, EverySampleKeyGivesItsValue)
{
    ASSERT_TRUE(SetupTableLoader(state, &pages).LoadSetupTable())
        << prompter.texts().join("\n").toStdString();
    // A load can succeed and still have shown something; the sample has to load silently.
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();

    // Without a schema the expected table is plain PARCELS; with a schema S it is S.PARCELS.
    const QString schemaPrefix = sample->Schema().isEmpty() ? QString() : sample->Schema() + ".";
    // The function brings numbers, flags and texts to one string form, so that a single loop can
    // compare them; a flag reads as 1 or 0.
    struct Case {
        const char *key;
        std::function<QString()> actual;
        QString expected;
    };
    const ProgramState &s = state;
    // Where a key sets two things, the case joins them: CONDOHEADER expects "000+", the text 000
    // followed by a plus because its flag is set.
    const Case cases[] = {
        {"MRAVERSION", [&] { return QString::number(s.currentProject->Version()); }, "4.2"},
        {"MRASERVICEPACK", [&] { return QString::number(s.currentProject->ServicePack()); }, "0"},
        {"MRAQUICKPATCH", [&] { return QString::number(s.currentProject->QuickPatch()); }, "0"},
        {"COUNTY", [&] { return s.county; }, "Sample County"},
        {"STATE", [&] { return s.stateCode; }, "OR"},
        {"INHOUSE", [&] { return s.inHouse; }, "N"},
        {"PARCELTABLE", [&] { return s.tblParcels; }, schemaPrefix + "PARCELS"},
        {"PARCELTABLEFIELDS", [&] { return s.parcelFields->ItemByName("PIN")->Caption(); }, "Parcel Number"},
        {"PINGLYPHDATABASE", [&] { return QString::number(s.pinGlyphs->Item("Database").Length()); }, "13"},
        {"INITIALGRANULARITY", [&] { return s.initialGranularity; }, "A"},
        {"MAXGRANULARITY", [&] { return s.maxGranularity; }, "C"},
        {"PARCELGLYPH", [&] { return s.parcelGlyph; }, "D"},
        {"CONDOGLYPH", [&] { return s.condoGlyph; }, "E"},
        {"CONDOHEADER", [&] { return s.condoHeader + (s.hasCondoHeader ? "+" : "-"); }, "000+"},
        {"INCREMENTREGIONS", [&] { return s.incrementRegions; }, "4,5"},
        {"EXTRATABLECOLUMNS", [&] { return s.extraTableColumns; }, "SUBNAME|TOTACRES"},
        {"LINKINGMODEL", [&] { return QString::number(s.linkingModel->Model()); }, "2"},
        {"POLYGONLINKING", [&] { return QString::number(s.newParcelEsriType); }, "7"},
        {"CONDOLINKINGMODEL",
         [&] {
             // Two flags side by side: "10" means that the model is valid and does not link condo
             // units.
             return QString("%1%2")
                 .arg(s.condoLinkingModel->IsValid())
                 .arg(s.condoLinkingModel->LinkCondoUnits());
         },
         "10"},
        {"MAINTENANCEDEFAULTVIEW", [&] { return QString::number(pages.shownView); }, "0"},
        {"MAINTENANCESAVEBUTTON",
         [&] {
             const ControlPosition &p = *s.saveButtonPosition;
             return QString("%1,%2,%3,%4").arg(p.Left()).arg(p.Top()).arg(p.Width()).arg(p.Height());
         },
         "10440,3480,1200,420"},
        {"SHOWHISTORYCOLUMN", [&] { return QString::number(s.showHistoryColumn); }, "1"},
        {"SHOWLINKEDVIEWCOLUMN", [&] { return QString::number(s.showLinkedViewColumn); }, "0"},
        {"ATTACHMENTSBASEDIR", [&] { return s.attachmentsBaseDir; }, ""},
        {"BASEURL", [&] { return s.urlSettings.BaseURL; }, "http://127.0.0.1/parcels"},
        {"URLPARAMETERFORMAT", [&] { return s.urlSettings.ParameterFormat; }, "?pin=<PIN>"},
        {"URLALLOWMULTIPLE", [&] { return QString::number(s.urlSettings.AllowMultiple); }, "1"},
        {"URLMULTIPLEDELIMITER", [&] { return s.urlSettings.MultipleDelimiter; }, ","},
    };
    // EXPECT rather than ASSERT lets the loop run through the remaining keys after a mismatch, and
    // the key is printed with each failure.
    for (const Case &c : cases)
        EXPECT_EQ(c.actual().toStdString(), c.expected.toStdString()) << c.key;
}

TEST_P(SetupTableSampleTest, FieldDefinitionsComeFromTheSchemaAndTheConfiguration)
{
    ASSERT_TRUE(SetupTableLoader(state, &pages).LoadSetupTable())
        << prompter.texts().join("\n").toStdString();
    const FieldDefinitions &fields = *state.parcelFields;
    // The count catches a column gained or lost that no check below names.
    EXPECT_EQ(fields.Count(), 20);

    const auto acres = fields.ItemByName("TOTACRES");
    EXPECT_EQ(acres->DataKind(), FieldDefinition::Numeric);
    // Ten digits with three after the point leave seven before it, hence the seven signs in front
    // of the point in the format and the largest value 9999999.
    EXPECT_EQ(acres->Precision(), 10);
    EXPECT_EQ(acres->Scale(), 3);
    EXPECT_EQ(acres->Caption(), "Acres");
    EXPECT_EQ(acres->Format().NumberFormat(), "#######.###");
    EXPECT_EQ(acres->Format().MaxValue(), 9999999.0);
    EXPECT_FALSE(acres->Required());

    const auto id = fields.ItemByName("ID");
    EXPECT_EQ(id->DataKind(), FieldDefinition::Numeric);
    // The test fixes no number here; it asks for a positive precision and then for a format with
    // exactly that many # signs.
    EXPECT_GT(id->Precision(), 0) << "an INTEGER key reports no precision of its own";
    EXPECT_EQ(id->Format().NumberFormat(), QString(id->Precision(), '#'));
    EXPECT_TRUE(id->Required());
    EXPECT_FALSE(id->Editable());

    const auto pin = fields.ItemByName("PIN");
    EXPECT_EQ(pin->DataKind(), FieldDefinition::Text);
    EXPECT_EQ(pin->Length(), 20);
    EXPECT_EQ(fields.ItemByName("ACTDATE")->DataKind(), FieldDefinition::DateTime);
    EXPECT_EQ(fields.ItemByName("ACTDATE")->Format().ControlKind(), FieldFormat::ControlDate);
    EXPECT_TRUE(fields.ItemByName("LEGAL")->Format().MultiLine());
    EXPECT_EQ(fields.ItemByName("LEGAL")->Format().Layout().ControlPosition().TabIndex(), 9);

    // The order is part of the check: 3 comes before 1 and 2, so the list is not sorted by value.
    // This column has no <Null> entry, unlike the next one.
    EXPECT_EQ(domainOf(fields, "PARCELTYPE"), "3=Standard;1=Common Area;2=Condominium Unit");
    EXPECT_EQ(domainOf(fields, "ESRIPARCELTYPE"), "<Null>=<Null>;7=Lot;8=Tract;9=Common");
    EXPECT_TRUE(fields.ItemByName("ESRIPARCELTYPE")->IsMapAttribute());
    EXPECT_FALSE(fields.ItemByName("ESRIPARCELTYPE")->Hidden());
    // The names are table data, so only the leading <Null> entry and the presence of at least two
    // more entries are checked.
    const QString subdivisions = domainOf(fields, "SUBNAME");
    EXPECT_TRUE(subdivisions.startsWith("<Null>=<Null>;")) << subdivisions.toStdString();
    EXPECT_GT(fields.ItemByName("SUBNAME")->DomainValues().Count(), 2) << "names read from the parcel table";
}

TEST_P(SetupTableSampleTest, LaterRowsWinInAnyLetterCaseUntilAKeyStopsTheReading)
{
    addRow("county", "Later County");
    // This flag and the next are both on in the sample but behave differently: a later N leaves
    // AllowMultiple on, while a later row for ShowHistoryColumn assigns it anew, and the small y,
    // not being Y, turns it off.
    addRow("urlAllowMultiple", "N");
    addRow("ShowHistoryColumn", "y");
    ASSERT_TRUE(load()) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(state.county, "Later County");
    EXPECT_TRUE(state.urlSettings.AllowMultiple) << "a later N does not undo a Y";
    EXPECT_FALSE(state.showHistoryColumn) << "values are compared exactly";

    // The alias row makes the loader refuse the project. The row after it names a missing table,
    // yet only one message appears, which shows that the reading stopped before it.
    addRow("FieldNameAliases", "PIN=Number");
    addRow("PARCELTABLE", "NOSUCHTABLE");
    EXPECT_FALSE(load());
    EXPECT_EQ(prompter.texts(),
              QStringList{"This project requires configuration to take advantage of the new features.\r\n"
                          "Please run Marrowby Administrator Configuration to configure the project."});
    // The first load had left "Later County" and field definitions in the state, so the empty
    // values show that the refusal cleared them.
    EXPECT_EQ(state.county, "") << "a refused project leaves no configuration behind";
    EXPECT_FALSE(state.parcelFields);
}

TEST_P(SetupTableSampleTest, TheVersionGateOfTheSample)
{
    const QString never = "The selected project has never been configured.\r\n"
                          "Please run Marrowby Administrator Configuration to configure the project.";
    // An empty message stands for a version that loads. The lowest accepted version lies above
    // 4.05 and no higher than 4.1; zero and text that is no number both count as never configured.
    const std::pair<QString, QString> cases[] = {
        {"4.2", ""},
        {"4.1", ""},
        {"4.05",
         "Marrowby Administrator was configured using version 4.05 and requires the configuration to be "
         "upgraded to the current version.\r\nTo upgrade the current configuration, please run Marrowby "
         "Administrator Configuration."},
        {"4.3",
         "Marrowby Administrator was configured using version 4.3 and is incompatible with the current "
         "version 4.2.\r\nTo downgrade the current configuration, please run Marrowby Administrator "
         "Configuration."},
        {"0", never},
        {"abc", never},
    };
    for (const auto &[version, message] : cases) {
        // All rounds rewrite the same row and load into the same state, so a refusal must not
        // spoil the round after it.
        setVersion(version);
        EXPECT_EQ(load(), message.isEmpty()) << version.toStdString();
        EXPECT_EQ(prompter.texts().join("|").toStdString(), message.toStdString()) << version.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, SetupTableSampleTest,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                         [](const auto &info) {
                             // The result becomes part of the test name, where gtest accepts only
                             // letters, digits and underscores.
                             return std::string(info.param == SampleBackend::SQLite ? "SQLite"
                                                                                    : "PostgreSQL");
                         });
