// The clerk's place after every re-read of the parcel grid, through the main
// window on SQLite and PostgreSQL: a command or a map reply on block 0104001
// (or on a Find result, or on the map's selection), with the grid as read,
// sorted or filtered on the field it changes, while another clerk adds or
// deletes a parcel before the clerk's. Afterwards the grid selects exactly
// the parcels the clerk had selected that are still shown; the current row
// stays on its parcel, selected only if it was; panel 2, the tools and the
// maintenance page follow the grid; and the clerk's next Retire writes only
// parcels the clerk chose.

#include "ClerksPlaceFixture.h"

#include "base/services/ParcelServices.h"
#include "platform/grid/FilterHeader.h"

#include <QHeaderView>
#include <QLineEdit>

#include <functional>

namespace clerks_place {

using Backend = SampleProject::Backend;

const QString kClerkB = QStringLiteral("clerks-place-clerk-B");
const QString kLot2 = "0104001002000", kLot4 = "0104001004000", kLot5 = "0104001005000",
              kLot6 = "0104001006000", kLot8 = "0104001008000", kLot9 = "0104001009000",
              kLot10 = "0104001010000", kLot12 = "0104001012000";
// A parcel clerk B adds before lot 5.
const QString kAdded = "0104001004500";
// A parcel of another block: with it the map's selection spreads over two
// folders and opens "Map Selection".
const QString kOtherBlock = "0104003010000";

enum class Grid { Read, Sorted, Filtered, Found, MapSelection };
enum class Peer { None, AddsBefore, DeletesBefore };

// One case: the grid as the clerk sees it, the parcels the clerk selects (in
// that order; `ctrlOut`, when set, is Ctrl-clicked out of the selection
// last and stays the current row), what clerk B does, and the command.
struct PlaceCase {
    const char *command;
    Grid grid;
    Peer peer;
    QStringList selected;
    QString ctrlOut;
    // The field the command changes, which the grid is sorted or filtered on,
    // and the filter text.
    QString field;
    QString filter;
    // The parcel B deletes (with Peer::DeletesBefore).
    QString deleted = kLot2;
};

class ClerksPlaceFlow : public ClerksPlaceFixture {
protected:
    ClerksPlaceFlow() : ClerksPlaceFixture(kClerkB) {}

    // A fresh sample with the fields the commands change shown as columns,
    // the window on it (the maintenance page in front) and B's connection.
    void start() { startWith("ACTIVE|STATUS|PARCELTYPE"); }

    QString id(const QString &pin) const { return QString::number(sample->ParcelId(pin)); }

    int rowOf(const QString &pin) const { return int(pinsShown().indexOf(pin)); }
    // The maintenance page's text of a field.
    QString maintenanceShows(const QString &field) const
    {
        for (QLineEdit *edit : window->findChildren<QLineEdit *>())
            if (edit->property("DataField").toString() == field && edit->isVisible())
                return edit->text();
        return "no " + field;
    }

    // Block 0104001 opened, nothing clicked in it yet.
    void openBlock() { selectInBlock({}); }

    // The grid as the case wants it shown.
    void show(const PlaceCase &c)
    {
        switch (c.grid) {
        case Grid::Read:
            openBlock();
            break;
        case Grid::Sorted: {
            openBlock();
            ASSERT_FALSE(HasFatalFailure());
            const int column = columnOf(c.field);
            ASSERT_GE(column, 0) << c.field.toStdString();
            QHeaderView *header = dgCards->horizontalHeader();
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(column) + 4, header->height() - 4));
            break;
        }
        case Grid::Filtered: {
            openBlock();
            ASSERT_FALSE(HasFatalFailure());
            const int column = columnOf(c.field);
            ASSERT_GE(column, 0) << c.field.toStdString();
            auto *header = window->findChild<FilterHeader *>("dgCardsHeader");
            ASSERT_NE(header, nullptr);
            window->abrMain().Tool("btnFilterBar")->trigger();
            QLineEdit *filter = header->Editor(column);
            ASSERT_NE(filter, nullptr);
            QTest::mouseClick(filter, Qt::LeftButton);
            QTest::keyClicks(filter, c.filter);
            break;
        }
        case Grid::Found:
            prompter.planDialog([](QDialog *dialog) {
                auto *search = qobject_cast<frmSQLSelect *>(dialog);
                search->txtSQL(0)->setText("0104001%");
                search->cmdOK_Click();
                return int(QDialog::Accepted);
            });
            window->abrMain().Tool("btnFind")->trigger();
            break;
        case Grid::MapSelection: {
            QStringList ids;
            for (const QString &pin : {kLot2, kLot4, kLot5, kLot6, kLot8, kLot9, kLot10, kOtherBlock})
                ids << id(pin);
            harness->SendRaw(("idselected," + ids.join(',') + "\r\n").toLatin1());
            ASSERT_TRUE(ListenerHarness::WaitFor([&] { return pinsShown().size() == ids.size(); }))
                << pinsShown().join(",").toStdString();
            ASSERT_EQ(node("~mapselect"), trvCard->currentItem());
            break;
        }
        }
        ASSERT_TRUE(WindowSettled(*window));
        ASSERT_GT(dgCards->model()->rowCount(), 0) << everything().toStdString();
    }

    // The clerk's clicks: the first parcel, the others with Ctrl, and the
    // one to take out again with Ctrl.
    void select(const PlaceCase &c)
    {
        bool first = true;
        for (const QString &pin :
             c.selected + (c.ctrlOut.isEmpty() ? QStringList() : QStringList{c.ctrlOut})) {
            const int row = rowOf(pin);
            ASSERT_GE(row, 0) << pin.toStdString();
            clickRow(row, first ? Qt::NoModifier : Qt::ControlModifier);
            first = false;
        }
        if (!c.ctrlOut.isEmpty())
            clickRow(rowOf(c.ctrlOut), Qt::ControlModifier);
        QStringList chosen = c.selected;
        chosen.sort();
        ASSERT_EQ(selectedPins(), chosen);
        ASSERT_EQ(currentPin(), c.ctrlOut.isEmpty() ? c.selected.last() : c.ctrlOut);
    }

    void peer(const PlaceCase &c)
    {
        const QString parcels = quotedTable("PARCELS");
        if (c.peer == Peer::AddsBefore)
            clerkB("INSERT INTO " + parcels +
                   " (\"PIN\", \"ACTIVE\", \"PARCELTYPE\", \"STATUS\", \"LEGAL\") VALUES ('" + kAdded +
                   "', 'Y', 3, NULL, 'ADDED BY B')");
        else if (c.peer == Peer::DeletesBefore)
            clerkB("DELETE FROM " + parcels + " WHERE \"PIN\"='" + c.deleted + "'");
    }

    // A right click on the clerk's current row (which keeps the selection)
    // and the card menu's item.
    void cardMenu(const QString &item)
    {
        chooseFromMenu(item);
        rightClick(dgCards, dgCards->visualRect(dgCards->currentIndex()));
        ASSERT_TRUE(offered.size() > 0) << "no card menu";
    }

    // Runs the command and waits until the register and the window have it.
    void run(const PlaceCase &c, const QStringList &chosen)
    {
        const QString command = c.command;
        std::function<bool()> written;
        if (command == "Retire") {
            window->abrMain().Tool("btnRetire")->trigger();
            written = [&] { return value(chosen.first(), "ACTIVE") == "N"; };
        } else if (command == "Force") {
            const bool linked = !value(chosen.first(), "STATUS").isEmpty();
            prompter.planYesNo(true);
            cardMenu("mnuForceParcel");
            written = [&, linked] { return value(chosen.first(), "STATUS").isEmpty() == linked; };
        } else if (command == "Change Parcel Type") {
            cardMenu("mnuCondoCommon");
            written = [&] { return value(chosen.first(), "PARCELTYPE") == "1"; };
        } else if (command == "linked") {
            harness->SendRaw(("linked," + id(kLot6) + "\r\n").toLatin1());
            written = [&] { return value(kLot6, "STATUS") == "L"; };
        } else if (command == "idunlinked") {
            harness->SendRaw(("idunlinked," + id(kLot4) + "\r\n").toLatin1());
            written = [&] { return value(kLot4, "STATUS").isEmpty(); };
        } else {
            // The link queue over the selection; its end reads the grid whole.
            window->abrMain().Tool("btnLink")->trigger();
            written = [&] {
                for (const QString &pin : chosen)
                    if (value(pin, "STATUS") != "L")
                        return false;
                return true;
            };
        }
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(ListenerHarness::WaitFor(written)) << everything().toStdString();
        ASSERT_TRUE(WindowSettled(*window));
        EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
            << everything().toStdString();
    }
};

const QString kStatus = "STATUS";

const PlaceCase kCases[] = {
    // The grid as read, another clerk's parcel before the clerk's.
    {"Change Parcel Type", Grid::Read, Peer::AddsBefore, {kLot5}, {}, "PARCELTYPE", {}},
    {"Change Parcel Type", Grid::Read, Peer::DeletesBefore, {kLot5, kLot9}, {}, "PARCELTYPE", {}},
    {"Retire", Grid::Read, Peer::DeletesBefore, {kLot9}, {}, "ACTIVE", {}, kLot6},
    {"Force", Grid::Read, Peer::AddsBefore, {kLot5}, kLot9, kStatus, {}},
    {"linked", Grid::Read, Peer::None, {kLot5}, kLot9, kStatus, {}},
    {"idunlinked", Grid::Read, Peer::DeletesBefore, {kLot5, kLot9}, {}, kStatus, {}},
    {"link queue", Grid::Read, Peer::AddsBefore, {kLot5, kLot9}, {}, kStatus, {}},
    // Sorted on the field the command changes: the clerk's parcel moves.
    {"Change Parcel Type", Grid::Sorted, Peer::None, {kLot5}, {}, "PARCELTYPE", {}},
    {"Force", Grid::Sorted, Peer::None, {kLot5}, {}, kStatus, {}},
    {"Retire", Grid::Sorted, Peer::AddsBefore, {kLot5, kLot9}, {}, "ACTIVE", {}},
    {"linked", Grid::Sorted, Peer::DeletesBefore, {kLot5, kLot9}, {}, kStatus, {}},
    {"idunlinked", Grid::Sorted, Peer::None, {kLot5}, kLot9, kStatus, {}},
    {"link queue", Grid::Sorted, Peer::None, {kLot5}, {}, kStatus, {}},
    // Filtered on it: the clerk's parcel, or one before it, leaves the view.
    {"Retire", Grid::Filtered, Peer::None, {kLot5}, {}, "ACTIVE", "Y"},
    {"Force", Grid::Filtered, Peer::DeletesBefore, {kLot10}, {}, kStatus, "L"},
    {"idunlinked", Grid::Filtered, Peer::None, {kLot8, kLot12}, kLot10, kStatus, "L"},
    {"Change Parcel Type", Grid::Filtered, Peer::AddsBefore, {kLot5, kLot9}, {}, "PARCELTYPE", "3"},
    // (A lot the queue links has no status to filter on before: the grid is
    // filtered on another field, which hides a row before the clerk's.)
    {"link queue", Grid::Filtered, Peer::DeletesBefore, {kLot5}, kLot9, "ACTIVE", "Y"},
    // A Find result and the map's selection, read again by their statements.
    {"Retire", Grid::Found, Peer::AddsBefore, {kLot5}, {}, "ACTIVE", {}},
    {"linked", Grid::Found, Peer::DeletesBefore, {kLot5, kLot9}, {}, kStatus, {}},
    {"idunlinked", Grid::Found, Peer::None, {kLot5}, kLot9, kStatus, {}},
    {"link queue", Grid::Found, Peer::DeletesBefore, {kLot5}, {}, kStatus, {}},
    {"Retire", Grid::MapSelection, Peer::DeletesBefore, {kLot5, kLot9}, {}, "ACTIVE", {}},
    {"linked", Grid::MapSelection, Peer::None, {kLot5}, kLot9, kStatus, {}},
    {"idunlinked", Grid::MapSelection, Peer::DeletesBefore, {kLot9}, {}, kStatus, {}},
    {"link queue", Grid::MapSelection, Peer::AddsBefore, {kLot5, kLot9}, {}, kStatus, {}},
};

std::string nameOf(const PlaceCase &c)
{
    static const char *grids[] = {"read", "sorted", "filtered", "found", "map selection"};
    static const char *peers[] = {"no other clerk", "B adds before", "B deletes before"};
    return QString("%1, %2, %3, selected %4%5")
        .arg(c.command, grids[int(c.grid)], peers[int(c.peer)], c.selected.join(" "),
             c.ctrlOut.isEmpty() ? QString() : ", Ctrl-clicked out " + c.ctrlOut)
        .toStdString();
}

} // namespace clerks_place

using namespace clerks_place;

TEST_P(ClerksPlaceFlow, EveryReReadKeepsTheClerksParcelsAndSelectsNoOther)
{
    for (const PlaceCase &c : kCases) {
        SCOPED_TRACE(nameOf(c));
        start();
        if (IsSkipped())
            return;
        ASSERT_FALSE(HasFatalFailure());
        show(c);
        ASSERT_FALSE(HasFatalFailure());
        select(c);
        ASSERT_FALSE(HasFatalFailure());
        const QString current = currentPin();
        const int currentRow = dgCards->currentIndex().row();
        peer(c);
        ASSERT_FALSE(HasFatalFailure());
        run(c, c.selected);
        ASSERT_FALSE(HasFatalFailure());

        // The selection: the clerk's parcels still shown, each once.
        const QStringList shown = pinsShown();
        QStringList kept;
        for (const QString &pin : c.selected)
            if (shown.contains(pin))
                kept << pin;
        kept.sort();
        EXPECT_EQ(selectedPins(), kept);
        EXPECT_EQ(dgCards->selectionModel()->selectedRows().size(), kept.size());
        // The current row on its parcel; where that is gone, the row of its
        // number, selected only as the clerk had it.
        if (shown.contains(current)) {
            EXPECT_EQ(currentPin(), current);
        } else {
            EXPECT_EQ(dgCards->currentIndex().row(), qMin(currentRow, int(shown.size()) - 1));
            EXPECT_EQ(kept.contains(currentPin()),
                      dgCards->selectionModel()->isRowSelected(dgCards->currentIndex().row(), QModelIndex()));
        }
        // Panel 2, the tools and the maintenance page follow the grid.
        EXPECT_EQ(panel(2), QString::number(kept.size()));
        bool anyActive = false;
        for (const QString &pin : kept)
            anyActive = anyActive || value(pin, "ACTIVE") == "Y";
        EXPECT_EQ(window->abrMain().Tool("btnDelete")->isEnabled(), !kept.isEmpty());
        EXPECT_EQ(window->abrMain().Tool("btnRetire")->isEnabled(), anyActive);
        // The pages follow a parcel the clerk chose: the current row's where it
        // is selected or still the clerk's current parcel, else the one
        // selected last, else none.
        const QList<long> order = window->Services().parcels->SelectedParcelIds();
        const long cursor = sample->ParcelId(currentPin());
        const long pages = currentPin() == current || order.contains(cursor) ? cursor
                           : order.isEmpty()                                 ? 0
                                                                             : order.last();
        EXPECT_EQ(window->Services().parcels->CurrentParcelId(), pages);
        if (pages != 0) {
            for (const QString &pin : shown)
                if (sample->ParcelId(pin) == pages) {
                    EXPECT_EQ(maintenanceShows("LEGAL"), value(pin, "LEGAL"));
                }
        }

        // The clerk's next Retire writes the clerk's parcels alone.
        if (!anyActive)
            continue;
        expectRetireWritesExactly(shown, kept);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ClerksPlaceFlow, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         [](const auto &info) {
                             return info.param == Backend::SQLite ? "SQLite" : "PostgreSQL";
                         });

// Increment Single Entry on the card menu: the new parcel, where the grid
// shows it, is the one row selected; where a filter hides it, the clerk's
// place stays as the re-read keeps it, and no other row is selected.
TEST_P(ClerksPlaceFlow, ANewParcelIsSelectedWhereShownElseTheClerksPlaceStays)
{
    for (bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "hidden by the filter" : "shown");
        start();
        if (IsSkipped())
            return;
        ASSERT_FALSE(HasFatalFailure());
        const PlaceCase c{
            "Increment", hidden ? Grid::Filtered : Grid::Read, Peer::None, {kLot10, kLot12}, {}, kStatus,
            "L"};
        show(c);
        ASSERT_FALSE(HasFatalFailure());
        select(c);
        ASSERT_FALSE(HasFatalFailure());
        const int parcels = scalar("SELECT COUNT(*) FROM " + quotedTable("PARCELS")).toInt();
        cardMenu("mnuIncrementSingle");
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(WindowSettled(*window));
        ASSERT_EQ(scalar("SELECT COUNT(*) FROM " + quotedTable("PARCELS")).toInt(), parcels + 1)
            << everything().toStdString();
        const QString added =
            scalar("SELECT \"PIN\" FROM " + quotedTable("PARCELS") +
                   " WHERE \"ID\" = (SELECT MAX(\"ID\") FROM " + quotedTable("PARCELS") + ")")
                .toString();
        ASSERT_EQ(pinsShown().contains(added), !hidden) << added.toStdString();
        const QStringList selected = hidden ? QStringList{kLot10, kLot12} : QStringList{added};
        EXPECT_EQ(selectedPins(), selected);
        EXPECT_EQ(currentPin(), hidden ? kLot12 : added);
        EXPECT_EQ(panel(2), QString::number(selected.size()));
        EXPECT_EQ(window->Services().parcels->CurrentParcelId(), sample->ParcelId(currentPin()));
    }
}
