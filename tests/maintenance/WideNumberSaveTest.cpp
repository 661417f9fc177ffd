// Numbers wider than a double through the maintenance save, on every kind of
// database and driver and in a locale of decimal commas: each typed number
// is written with every digit typed, or refused with a message naming the
// field, by the column type's own limits; written, it is read back and
// shown by the number input and the grid with the same digits.

#include "NullServices.h"
#include "QtPrinters.h"
#include "SampleProject.h"
#include "SaveSteps.h"
#include "ScriptedPrompter.h"
#include "base/sql/modSQL.h"
#include "base/state/ProgramState.h"
#include "maintenance/MaintenanceSave.h"
#include "maintenance/NumberInput.h"
#include "maintenance/ParcelRowReader.h"
#include "platform/db/SqlDialect.h"
#include "platform/fields/DecimalText.h"
#include "platform/fields/FieldDefinitions.h"

#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

enum class Backend { SQLite, PostgreSQL, OdbcSqlite, OdbcPostgreSQL };

struct WideColumn {
    const char *name;
    const char *pgType;
    const char *sqliteType;
};

const WideColumn wideColumns[] = {
    {"N_BIG", "BIGINT", "BIGINT"},
    {"N_INT", "INTEGER", "INTEGER"},
    {"N_MONEY", "NUMERIC(18,2)", "NUMERIC(18,2)"},
    {"N_FINE", "NUMERIC(30,25)", "NUMERIC(30,25)"},
    {"N_WHOLE", "NUMERIC(20,0)", "NUMERIC(20,0)"},
    {"N_DOUBLE", "DOUBLE PRECISION", "DOUBLE"},
    {"N_REAL", "REAL", "REAL"},
};

// What becomes of a typed number: written as typed, refused everywhere, or
// refused where the database keeps decimals as doubles (SQLite) and written
// elsewhere; for a column of REAL, which SQLite keeps as a double, refused
// only on PostgreSQL.
enum class Fate { Written, Refused, RefusedOnSqlite, RefusedOnPostgres };

struct Typed {
    const char *column;
    const char *typed;
    Fate fate;
};

const Typed typedNumbers[] = {
    {"N_BIG", "9223372036854775807", Fate::Written},
    {"N_BIG", "-9223372036854775808", Fate::Written},
    {"N_BIG", "9200000000000000000", Fate::Written},
    {"N_BIG", "9007199254740993", Fate::Written},
    {"N_BIG", "12345678901234567", Fate::Written},
    {"N_BIG", "9223372036854775808", Fate::Refused},
    {"N_BIG", "-9223372036854775809", Fate::Refused},
    {"N_BIG", "1.5", Fate::Refused},
    {"N_INT", "-2147483648", Fate::Written},
    {"N_INT", "2147483648", Fate::Refused},
    {"N_MONEY", "1234567890123456.78", Fate::RefusedOnSqlite},
    {"N_MONEY", "9999999999999999.99", Fate::RefusedOnSqlite},
    {"N_MONEY", "-0.01", Fate::Written},
    {"N_MONEY", "12345678901234567", Fate::Refused},
    {"N_MONEY", "1.005", Fate::Refused},
    {"N_FINE", "0.1234567890123456789", Fate::RefusedOnSqlite},
    {"N_FINE", "1.234567890123456789012345", Fate::RefusedOnSqlite},
    {"N_FINE", "0.0000000000000000000000001", Fate::Written},
    {"N_FINE", "0.125", Fate::Written},
    {"N_WHOLE", "12345678901234567890", Fate::RefusedOnSqlite},
    {"N_WHOLE", "9007199254740993", Fate::Written},
    {"N_WHOLE", "-9007199254740992", Fate::Written},
    {"N_WHOLE", "123456789012345678901", Fate::Refused},
    {"N_DOUBLE", "2e15", Fate::Written},
    {"N_DOUBLE", "1e300", Fate::Written},
    {"N_DOUBLE", "-1.7976931348623157e308", Fate::Written},
    {"N_DOUBLE", "0.00001", Fate::Written},
    {"N_DOUBLE", "0.30000000000000004", Fate::Written},
    {"N_DOUBLE", "9007199254740993", Fate::Refused},
    {"N_DOUBLE", "1e309", Fate::Refused},
    {"N_REAL", "12345678", Fate::Written},
    {"N_REAL", "3.4028235e38", Fate::Written},
    {"N_REAL", "0.1", Fate::Written},
    {"N_REAL", "3.5e38", Fate::RefusedOnPostgres},
    {"N_REAL", "16777217", Fate::RefusedOnPostgres},
};

class WideNumberSaveTest : public ::testing::TestWithParam<std::tuple<Backend, const char *>> {
protected:
    void SetUp() override
    {
        const Backend backend = std::get<0>(GetParam());
        pg = backend == Backend::PostgreSQL || backend == Backend::OdbcPostgreSQL;
        odbcSqlite = backend == Backend::OdbcSqlite;
        QLocale::setDefault(QLocale(std::get<1>(GetParam())));
        sample = SampleProject::Create(pg                           ? SampleBackend::PostgreSQL
                                       : backend == Backend::SQLite ? SampleBackend::SQLite
                                                                    : SampleBackend::OdbcSqlite);
        if (sample->Skipped())
            GTEST_SKIP() << "no PostgreSQL server";
        ASSERT_TRUE(sample->IsValid()) << qPrintable(sample->Error());
        table = "\"" + sample->Table("PARCELS").replace(".", "\".\"") + "\"";
        QSqlQuery q(sample->Database());
        for (const WideColumn &c : wideColumns)
            ASSERT_TRUE(q.exec("ALTER TABLE " + table + " ADD COLUMN \"" + c.name + "\" " +
                               (pg ? c.pgType : c.sqliteType)))
                << q.lastError().text().toStdString();
        sample->PrepareState(state, prompter);
        if (backend == Backend::OdbcPostgreSQL) {
            ASSERT_EQ(sample->SpeakOdbc(state, odbcName), QString());
        }
        SaveSteps::UseSampleParcels(state, *sample);
        id = sample->ParcelId("0104001005000");
    }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        QSqlDatabase::removeDatabase(odbcName);
        QSqlDatabase::removeDatabase(directName);
    }

    FieldDefinitionPtr field(const char *column)
    {
        auto f = std::make_shared<FieldDefinition>();
        f->setColumnName(column);
        f->setCaption(QString("Field ") + column);
        modSQL::LoadColumnDefinitions(state, state.tblParcels, *f);
        f->setAllowsNull(true);
        f->Format().setControlKind(FieldFormat::ControlNumber);
        return f;
    }
    // The column's value as the test's own connection reads it, every digit.
    QString stored(const char *column) const
    {
        // SQLite's file read directly: its ODBC driver reads a double
        // through a text of fifteen digits.
        QSqlDatabase direct = sample->Database();
        if (!pg && direct.driverName() == "QODBC") {
            direct = QSqlDatabase::addDatabase("QSQLITE", directName);
            direct.setDatabaseName(sample->FilePath());
            EXPECT_TRUE(direct.open());
        }
        QSqlQuery q(direct);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        EXPECT_TRUE(q.exec("SELECT \"" + QString(column) + "\" FROM " + table +
                           " WHERE \"ID\"=" + QString::number(id)))
            << q.lastError().text().toStdString();
        return q.next() ? (q.value(0).isNull() ? QString("<null>") : DecimalText::FromValue(q.value(0)))
                        : QString("<none>");
    }
    void clear(const char *column) const
    {
        QSqlQuery q(sample->Database());
        ASSERT_TRUE(
            q.exec("UPDATE " + table + " SET \"" + column + "\"=NULL WHERE \"ID\"=" + QString::number(id)))
            << q.lastError().text().toStdString();
    }
    bool refused(Fate fate) const
    {
        return fate == Fate::Refused || (fate == Fate::RefusedOnSqlite && !pg) ||
               (fate == Fate::RefusedOnPostgres && pg);
    }

    const QString odbcName = "MarrowbyWideNumbers";
    const QString directName = "MarrowbyWideNumbersDirect";
    bool pg = false;
    bool odbcSqlite = false;
    std::unique_ptr<SampleProject> sample;
    ScriptedPrompter prompter;
    ProgramState state;
    QString table;
    qint64 id = 0;
};

TEST_P(WideNumberSaveTest, EachNumberIsWrittenWithEveryDigitOrRefusedByNameAndShownAsStored)
{
    const NullMainChrome chrome;
    MaintenanceSave save(state, chrome, {});
    for (const Typed &t : typedNumbers) {
        SCOPED_TRACE(QString("%1 %2").arg(t.column, t.typed).toStdString());
        const FieldDefinitionPtr f = field(t.column);
        clear(t.column);
        const ParcelRead read = ParcelRowReader::Read(state, id);

        // Typed into the number input, as the controls view hands it on.
        NumberInput input;
        input.SetFormat(QString(), 0, 0);
        input.SetValue(read.values.Value(0, t.column));
        input.setText(t.typed);
        input.setModified(true);
        const QString typed = state.sqlDialect->VariantToText(input.Value());
        QString plain;
        ASSERT_TRUE(DecimalText::Read(t.typed, plain));
        EXPECT_EQ(typed, plain);

        prompter.clear();
        const MaintenanceSave::Outcome outcome =
            save.Save(id, false, {SaveSteps::Collected(state, f, read, typed)});
        if (refused(t.fate)) {
            EXPECT_NE(outcome, MaintenanceSave::Outcome::Written);
            EXPECT_EQ(stored(t.column), "<null>");
            ASSERT_EQ(prompter.texts().size(), 1) << prompter.texts().join("\n").toStdString();
            EXPECT_TRUE(prompter.texts().first().startsWith(f->Caption() + " "))
                << prompter.texts().first().toStdString();
            continue;
        }
        EXPECT_EQ(outcome, MaintenanceSave::Outcome::Written) << prompter.texts().join("\n").toStdString();
        EXPECT_EQ(stored(t.column), plain);

        // Read back by the page: the number input and the grid's text show
        // the stored digits in plain decimals. (SQLite's ODBC driver reads
        // a number it does not keep as a whole number through a text of
        // fifteen significant digits: more are not shown there.)
        if (odbcSqlite && DecimalText::SignificantDigits(plain) > 15)
            continue;
        const QVariant back = ParcelRowReader::Read(state, id).values.Value(0, t.column);
        NumberInput shown;
        shown.SetFormat(QString(), 0, 0);
        shown.SetValue(back);
        EXPECT_EQ(shown.text(), plain);
        // The text the grids show for a number without a format.
        EXPECT_EQ(state.sqlDialect->VariantToText(back), plain);
    }
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<Backend, const char *>> &info)
{
    const char *names[] = {"SQLite", "PostgreSQL", "OdbcSqlite", "OdbcPostgreSQL"};
    return std::string(names[int(std::get<0>(info.param))]) +
           (std::string(std::get<1>(info.param)) == "C" ? "_C" : "_de_DE");
}

INSTANTIATE_TEST_SUITE_P(Databases, WideNumberSaveTest,
                         ::testing::Combine(::testing::Values(Backend::SQLite, Backend::PostgreSQL,
                                                              Backend::OdbcSqlite, Backend::OdbcPostgreSQL),
                                            ::testing::Values("C", "de_DE")),
                         caseName);

} // namespace
