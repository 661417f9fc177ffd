// A new parcel of the create-task grid written into the register of the
// sample project, on each database: what each kind of cell becomes in its
// column, and the new id read back into the row.

#include "NullServices.h"
#include "SampleStateFixture.h"
#include "SqlRows.h"

#include "base/model/clsTaskType.h"
#include "base/services/ComposedTask.h"
#include "base/sql/modSQL.h"
#include "platform/fields/FieldDefinition.h"
#include "taskedit/grid/CtTypedCell.h"
#include "taskstore/NewParcelWriter.h"
#include "taskstore/TaskCommitContext.h"

#include <QSqlQuery>

namespace {

class NewParcelWriterTest : public SampleBackendFixture {
protected:
    void SetUpSample() override
    {
        // A column of long account numbers, as some offices keep beside the parcel.
        QSqlQuery q(sample->Database());
        ASSERT_TRUE(q.exec("ALTER TABLE " + parcels() + " ADD COLUMN \"ACCOUNTNO\" NUMERIC(20,0)"));
        columns = {own("CTROLE"),
                   own("CTTRANSACTION"),
                   own("CTDIRTY"),
                   field("ID", FieldDefinition::Numeric, true),
                   field("PIN", FieldDefinition::Text, true),
                   field("ACTIVE", FieldDefinition::Text, true),
                   field("TOTACRES", FieldDefinition::Numeric, false),
                   field("ACCOUNTNO", FieldDefinition::Numeric, true),
                   field("LEGAL", FieldDefinition::Text, true),
                   field("SUBNAME", FieldDefinition::Text, false)};
        CtGridCols &c = state.ctGridCols;
        c.Reset();
        c.Role = 0, c.Transaction = 1, c.Dirty = 2, c.ParcelID = 3, c.Pin = 4, c.Active = 5;
        rows.ReDim(columns.size());
        task.rows = &rows;
        task.columns = columns;
        type.ID = state.addTaskTypeID;
    }

    QString parcels() const { return '"' + sample->Table("PARCELS").replace(".", "\".\"") + '"'; }
    static ComposedTaskColumn own(const QString &name) { return {name, nullptr, false}; }
    static ComposedTaskColumn field(const QString &name, int kind, bool allowsNull)
    {
        auto f = std::make_shared<FieldDefinition>();
        f->setColumnName(name);
        f->setDataKind(kind);
        f->setAllowsNull(allowsNull);
        return {name, f, true};
    }
    // A new row of the grid: its role, then its cells from the parcel id on.
    int addRow(const QString &role, const QStringList &cells)
    {
        const int r = rows.Count();
        rows.AppendRows(1);
        rows.SetValue(r, 0, role);
        rows.SetValue(r, 1, qlonglong(state.addTransTypeID));
        rows.SetValue(r, 2, true);
        for (int i = 0; i < cells.size(); ++i)
            rows.SetValue(r, 3 + i, cells[i]);
        return r;
    }
    // The stored row of a PIN, its numbers as the database writes them in text.
    QStringList stored(const QString &pin)
    {
        return SqlRows(sample->Database(),
                       "SELECT \"ID\",\"ACTIVE\",\"RESEARCH\",CAST(\"TOTACRES\" AS VARCHAR(30)),"
                       "CAST(\"ACCOUNTNO\" AS VARCHAR(30)),\"LEGAL\",\"SUBNAME\" FROM " +
                           parcels() + " WHERE \"PIN\"='" + pin + "'");
    }

    QList<ComposedTaskColumn> columns;
    GridArray rows;
    ComposedTask task;
    NullMainChrome chrome;
    ServicePeers peers;
    clsTaskType type;
};

} // namespace

// Numbers are written from the leading number of the cell's text, every digit
// of it; "<Null>" in any letter case is NULL where the field allows it and
// the empty value where not; an empty cell leaves the database default; a
// pivot is written inactive; the parcel id cell is never written.
TEST_P(NewParcelWriterTest, EachCellIsWrittenByItsKindAndTheRowTakesItsNewId)
{
    const int child = addRow("C", {"", "0999001001000", "", "12.5 acres", "1234567890123456789 (county)",
                                   "<null>", "O'Brien Addition"});
    const int pivot = addRow("XP", {"777", "0999001002000", "Y", "<NULL>", "Lot 4", "Pivot", "<Null>"});
    TaskCommitContext c{state, task, chrome, peers, {}};
    NewParcelWriter writer(c);
    ASSERT_TRUE(writer.ctInsertMasterRecord(child, type)) << prompter.texts().join("\n").toStdString();
    ASSERT_TRUE(writer.ctInsertMasterRecord(pivot, type)) << prompter.texts().join("\n").toStdString();

    const auto numeric = [](const QString &text) { return QString::number(text.toDouble()); };
    const QStringList childRow = stored("0999001001000");
    ASSERT_EQ(childRow.size(), 1);
    const QStringList childCells = childRow[0].split('|');
    EXPECT_EQ(childCells[0], rows.Value(child, 3).toString());
    EXPECT_EQ(childCells[1], "Y") << "the column's default";
    EXPECT_EQ(numeric(childCells[3]), "12.5");
    EXPECT_EQ(childCells[4], "1234567890123456789");
    EXPECT_EQ(childCells[5], "<Null>");
    EXPECT_EQ(childCells[6], "O'Brien Addition");
    EXPECT_FALSE(rows.Value(child, 2).toBool());

    const QStringList pivotRow = stored("0999001002000");
    ASSERT_EQ(pivotRow.size(), 1);
    const QStringList pivotCells = pivotRow[0].split('|');
    EXPECT_NE(pivotCells[0], "777") << "the id is the database's own";
    EXPECT_EQ(pivotCells[0], rows.Value(pivot, 3).toString());
    EXPECT_EQ(pivotCells[1], "N");
    EXPECT_EQ(pivotCells[2], "N") << "the column's default";
    EXPECT_EQ(numeric(pivotCells[3]), "0") << "a null marker where the field takes no null";
    EXPECT_EQ(pivotCells[4], "0") << "a text that starts with no number";
    EXPECT_EQ(pivotCells[6], "") << "a null marker where the field takes no null";
}

// A number wider than a double typed into a cell reaches the new row with
// every digit, or the cell refuses it by name where the database would keep
// it as a double (SQLite beyond 64-bit whole numbers).
TEST_P(NewParcelWriterTest, AWideNumberTypedIntoACellIsWrittenWithEveryDigitOrRefused)
{
    FieldDefinition account;
    account.setColumnName("ACCOUNTNO");
    account.setCaption("Account");
    account.setAllowsNull(true);
    modSQL::LoadColumnDefinitions(state, sample->Table("PARCELS"), account);
    const bool sqlite = GetParam() == SampleBackend::SQLite;
    const std::pair<const char *, bool> typed[] = {
        {"9007199254740993", true},
        {"-9223372036854775808", true},
        {"12345678901234567890", !sqlite},
        {"123456789012345678901", false},
    };
    int n = 0;
    for (const auto &[text, taken] : typed) {
        SCOPED_TRACE(text);
        const CtTypedCell::Reading reading = CtTypedCell::Read(account, text);
        ASSERT_EQ(reading.accepted, taken) << reading.message.toStdString();
        if (!taken) {
            EXPECT_TRUE(reading.message.startsWith("Account ")) << reading.message.toStdString();
            continue;
        }
        const QString pin = QString("09990010%1000").arg(++n, 2, 10, QChar('0'));
        const int row = addRow("C", {"", pin, "", "1", reading.cell, "", "Wide"});
        TaskCommitContext c{state, task, chrome, peers, {}};
        ASSERT_TRUE(NewParcelWriter(c).ctInsertMasterRecord(row, type))
            << prompter.texts().join("\n").toStdString();
        const QStringList stored = this->stored(pin);
        ASSERT_EQ(stored.size(), 1);
        EXPECT_EQ(stored[0].split('|')[4], text);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, NewParcelWriterTest,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                         [](const auto &info) {
                             return std::string(info.param == SampleBackend::SQLite ? "SQLite"
                                                                                    : "PostgreSQL");
                         });
