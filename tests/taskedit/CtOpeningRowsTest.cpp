// Opening a task of many parents: the rows the surviving-parent rule leaves
// are those of the plain rule that looks for each parent's twin and the
// header row among all rows, for every shape of grid; and the index of the
// rows by parcel id it keeps stays in step with the rows.

#include "TaskPageFixture.h"

#include "SamplePins.h"
#include "taskedit/grid/CtRowIndex.h"

#include <gtest/gtest.h>

#include <random>

namespace {

class CtOpening : public TaskPageFixture {
protected:
    const clsTaskType *type(const QString &name) { return editor->Types().ItemByName(name); }

    // The task opened as the to-do import opens it: the parents' rows, then
    // the grid shaped for the type.
    void open(const QString &typeName, const QStringList &pins)
    {
        editor->SetTaskMode(0);
        rows().ReDim(rows().ColumnCount());
        selected = pins;
        const clsTaskType *chosen = type(typeName);
        ASSERT_NE(chosen, nullptr) << typeName.toStdString();
        editor->Types().Select(editor->Types().IndexOfText(chosen->Alias));
        editor->Grid().AddToDoTaskParents(*chosen, gridRows());
        editor->Grid().UpdateCtGridByTaskType(chosen);
    }

    // The rule as a plain walk: each parent's twin and the header row looked
    // for among all rows.
    void plainRule(const clsTaskType &taskType, GridArray &rows)
    {
        CtGrid &grid = editor->Grid();
        const CtGridCols &cols = state.ctGridCols;
        for (int i = 0; i <= rows.UpperBound(); ++i) {
            const QString role = grid.Text(rows, i, cols.Role);
            if (role == "ROLE")
                break;
            if (role == "XH" || role == "XP")
                continue;
            const long t = grid.Text(rows, i, cols.Transaction).toLong();
            const QString parcelId = grid.Text(rows, i, cols.ParcelID);
            int twin = -1;
            for (int j = i + 1; j <= rows.UpperBound() && twin < 0 && !parcelId.isEmpty(); ++j)
                if (grid.Text(rows, j, cols.ParcelID) == parcelId)
                    twin = j;
            if (t == state.retireTransTypeID || t == state.deleteTransTypeID ||
                t == state.unretireTransTypeID) {
                rows.SetValue(i, cols.Role, "P");
                if (twin >= 0)
                    rows.DeleteRows(twin, 1);
                if (rows.Count() > 1 && grid.Text(rows, rows.UpperBound(), cols.Role) == "ROLE")
                    rows.DeleteRows(rows.UpperBound(), 1);
                continue;
            }
            rows.SetValue(i, cols.Role, "PS");
            if (parcelId.isEmpty())
                continue;
            if (twin >= 0) {
                rows.SetValue(twin, cols.Transaction, rows.Value(i, cols.Transaction));
                continue;
            }
            const clsTaskType *chosen = &taskType;
            grid.ctAddChildHeader(rows, chosen);
            rows.AppendRows(1);
            const int copy = rows.UpperBound();
            for (int c = 0; c < rows.ColumnCount(); ++c)
                rows.SetValue(copy, c, rows.Value(i, c));
            rows.SetValue(copy, cols.Role, "CX");
            editor->ctPerformInheritance(&taskType, copy, copy, rows);
            grid.ctGetToDoTaskValues(copy, copy, rows);
        }
    }

    // Every row as the text of its cells.
    QStringList texts(const GridArray &array)
    {
        QStringList lines;
        for (int r = 0; r < array.Count(); ++r) {
            QStringList cells;
            for (int c = 0; c < array.ColumnCount(); ++c)
                cells << editor->Grid().Text(array, r, c);
            lines << cells.join('|');
        }
        return lines;
    }
    QStringList sampleParents(int count)
    {
        QSqlQuery q(sample->Database());
        EXPECT_TRUE(q.exec("SELECT \"PIN\" FROM " + table("PARCELS") +
                           " WHERE \"PARCELTYPE\" = 3 ORDER BY \"PIN\" LIMIT " + QString::number(count)));
        QStringList pins;
        while (q.next())
            pins << q.value(0).toString();
        return pins;
    }
};

TEST_F(CtOpening, AnOpenedTaskHoldsTheRowsOfItsType)
{
    const QString retire = id(state.retireTransTypeID), modify = id(state.modifyTransTypeID);
    struct Case {
        QString type;
        QStringList parents;
        QStringList roles, pins, transactions;
    } cases[] = {
        {"SPLIT", {Lot1}, {"P"}, {Lot1}, {retire}},
        {"COMBINE", {Lot1, Lot2, Lot4}, {"P", "P", "P"}, {Lot1, Lot2, Lot4}, {retire, retire, retire}},
        // A parcel twice among the parents: the first takes the second for
        // its copy and removes it.
        {"COMBINE", {Lot1, Lot2, Lot1}, {"P", "P"}, {Lot1, Lot2}, {retire, retire}},
        // Under a surviving type the first takes the second's transaction,
        // and the second has the copy.
        {"ADD CONDO UNITS",
         {Lot1, Lot2, Lot1},
         {"PS", "PS", "PS", "ROLE", "CX", "CX"},
         {Lot1, Lot2, Lot1, "Parcel Number", Lot2, Lot1},
         {modify, modify, modify, "TRANSACTION", modify, modify}},
        // A condominium common area keeps its role and gets no copy.
        {"COMBINE", {Lot1, CommonArea}, {"P", "XH"}, {Lot1, CommonArea}, {retire, retire}},
        {"ADD CONDO UNITS",
         {CommonArea, Lot1, Lot2},
         {"XH", "PS", "PS", "ROLE", "CX", "CX"},
         {CommonArea, Lot1, Lot2, "Parcel Number", Lot1, Lot2},
         {modify, modify, modify, "TRANSACTION", modify, modify}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.type + " " + c.parents.join(',')).toStdString());
        open(c.type, c.parents);
        EXPECT_EQ(roles(), c.roles);
        EXPECT_EQ(column(state.ctGridCols.Pin), c.pins);
        EXPECT_EQ(transactions(), c.transactions);
        // The copies are their parents' rows but for the role.
        for (int r = 0; r < rows().Count(); ++r) {
            if (cell(r, state.ctGridCols.Role) != "CX")
                continue;
            int parent = 0;
            while (cell(parent, state.ctGridCols.Pin) != cell(r, state.ctGridCols.Pin))
                ++parent;
            QVector<QVariant> copy = rows().Row(r), original = rows().Row(parent);
            copy[state.ctGridCols.Role] = original[state.ctGridCols.Role];
            EXPECT_EQ(copy, original) << r;
        }
    }
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
}

TEST_F(CtOpening, TheRuleLeavesTheRowsThePlainWalkLeaves)
{
    // Grids of surviving and retired parents (some named twice, common
    // areas among them), their copies, new children and header rows in
    // every state, the rule applied to each twice with new transactions.
    QStringList pins = sampleParents(5);
    ASSERT_EQ(pins.size(), 5);
    pins << CommonArea;
    const long some[] = {state.retireTransTypeID, state.deleteTransTypeID, state.unretireTransTypeID,
                         state.modifyTransTypeID, 7};
    const clsTaskType &condoUnits = *type("ADD CONDO UNITS");
    std::mt19937 random(52);
    for (int round = 0; round < 1000; ++round) {
        SCOPED_TRACE(round);
        QStringList parents;
        for (int p = 0, count = 1 + int(random() % 8); p < count; ++p)
            parents << pins[random() % pins.size()];
        open(round % 2 ? "ADD CONDO UNITS" : "COMBINE", parents);
        for (int step = 0; step < 3; ++step) {
            // New children, a header row taken away or added, new transactions.
            for (int c = int(random() % 4) - 1; c > 0; --c) {
                const clsTaskType *chosen = &condoUnits;
                editor->Grid().ctAddChildHeader(rows(), chosen);
                rows().AppendRows(1);
                rows().SetValue(rows().UpperBound(), state.ctGridCols.Role, "C");
                rows().SetValue(rows().UpperBound(), state.ctGridCols.Transaction,
                                qlonglong(state.addTransTypeID));
            }
            const int header = CtGrid::HeaderRow(rows(), state.ctGridCols.Role);
            if (header >= 0 && random() % 4 == 0)
                rows().DeleteRows(header, 1);
            for (int r = 0; r < rows().Count(); ++r)
                if (cell(r, state.ctGridCols.Role) != "ROLE" && random() % 2)
                    rows().SetValue(r, state.ctGridCols.Transaction, qlonglong(some[random() % 5]));
            GridArray plain = rows();
            plainRule(condoUnits, plain);
            editor->Grid().ctUpdateSurvivingParent(condoUnits, rows());
            ASSERT_EQ(texts(rows()), texts(plain))
                << "step " << step << " of " << parents.join(',').toStdString();
        }
    }
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
}

TEST(CtRowIndex, FindsTheNextRowOfAKeyAsRowsGoAndCome)
{
    // The index against a plain list of keys, through removals and
    // appends well past its first size.
    std::mt19937 random(8102);
    const auto anyKey = [&random] { return random() % 4 ? QString::number(random() % 6) : QString(); };
    std::vector<QString> keys;
    for (int r = 0; r < 20; ++r)
        keys.push_back(anyKey());
    CtRowIndex index(keys);
    for (int step = 0; step < 2000; ++step) {
        const int action = int(random() % 4);
        if (action == 0 && !keys.empty()) {
            const int row = int(random() % keys.size());
            keys.erase(keys.begin() + row);
            index.Remove(row);
        } else if (action != 3) {
            keys.push_back(anyKey());
            index.Append(keys.back());
        }
        ASSERT_EQ(index.Count(), int(keys.size()));
        for (int probe = 0; probe < 8 && !keys.empty(); ++probe) {
            const int row = int(random() % keys.size());
            for (const QString &key : {QString("0"), QString("3"), QString(), QString("none")}) {
                int next = -1;
                for (int j = row + 1; j < int(keys.size()) && next < 0 && !key.isEmpty(); ++j)
                    if (keys[j] == key)
                        next = j;
                ASSERT_EQ(index.NextWithKey(row, key), next)
                    << step << " " << row << " " << key.toStdString();
            }
        }
    }
    ASSERT_GT(keys.size(), 400u) << "the index grew past its first size";
    EXPECT_THROW(index.NextWithKey(int(keys.size()), "0"), std::out_of_range);
}

} // namespace
