// The parcel grid over the sample project: row styles, indicator pictures,
// the three-state heading sort, the filter bar, the right-button selection
// and the card menu. Rows are told apart by parcel id throughout.
#include "CardFixture.h"
#include "base/sql/HeldRow.h"
#include "base/sql/ProjectSql.h"
#include "platform/grid/FilterHeader.h"
#include "platform/grid/GridStyles.h"
#include "platform/ui/ImageList.h"
#include "platform/system/ProgramError.h"
#include "platform/db/SqlDialect.h"
#include "parcels/CardFolderKey.h"
#include "parcels/CardPictureDelegate.h"
#include "base/grid/CardRowStyle.h"
#include "parcels/FolderStatements.h"
#include "base/grid/ParcelGridColumn.h"
#include "genealogy/GenealogyQueries.h"
#include "platform/db/TransactionGuard.h"
#include "platform/fields/FieldDefinition.h"
#include "platform/fields/FieldDefinitions.h"

#include <QLineEdit>
#include <QLocale>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Gives each test a grid with a known set of columns, record styles and a filled tree, but no
// folder opened yet. The helpers find rows by PIN in the view as it stands at the call, so they
// stay right after sorting and filtering.
class CardGridTest : public CardBackendTest {
protected:
    void SetUp() override
    {
        CardBackendTest::SetUp();
        // A skip or a failed assertion in the base SetUp returns from that function alone. Without
        // this check the code below would go on with a fixture that is not ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        const QString pin = f->state.sqlDialect->QuoteIdentifier(f->state.databaseType, "PIN");
        QList<ParcelGridColumn> columns;
        // The five segments cut the 13 characters of a PIN without a gap. 0104001005000 gives
        // Township 01, Section 04, Block 001, Parcel 005 and Unit 000.
        const struct {
            const char *name;
            int from, length;
        } segments[] = {
            {"Township", 1, 2}, {"Section", 3, 2}, {"Block", 5, 3}, {"Parcel", 8, 3}, {"Unit", 11, 3}};
        for (const auto &s : segments)
            columns << ParcelGridColumn{
                s.name, s.name, 1000, false,
                QStringLiteral("SUBSTRING(%1, %2, %3)").arg(pin).arg(s.from).arg(s.length)};
        columns << ParcelGridColumn{"GenealogyHistory", "History", 600, false, "GH"};
        for (const char *field : {"PIN", "SUBNAME", "PARCELTYPE", "ACTIVE", "STATUS"})
            columns << ParcelGridColumn{field, field};
        f->grid->SetColumns(columns);
        // Kept so that a test can add a column of its own to the same set and hand the whole list
        // to the grid again.
        gridColumns = columns;
        f->styles.CreateRecordStyles(f->state, f->dgCards,
                                     f->window->findChild<QTableView *>("grdMaintenance"),
                                     f->window->findChild<QTableView *>("grdCtParcels"));
        f->tree->InitCardTree();
    }

    QList<ParcelGridColumn> gridColumns;
    // The id is found by the PIN given here, so a test that renumbers a parcel has to take the id
    // before it does so.
    long id(const QString &pin) const { return f->sample->ParcelId(pin); }
    // This is a row of the view, after sort and filter, and not a row of the grid's model. It is
    // -1 when the parcel is not shown, and the first match when two parcels have one PIN.
    int row(const QString &pin) const { return f->Column("PIN").indexOf(pin); }
    // The rectangle is in the coordinates of the grid's viewport, which is where the mouse clicks
    // are sent. A row scrolled out of sight has a rectangle outside it, so a click there needs a
    // scroll first.
    QRect rectOf(const QString &pin) const
    {
        return f->dgCards->visualRect(f->dgCards->model()->index(row(pin), f->ColumnOf("PIN")));
    }
    QLineEdit *filterOf(const QString &field) const { return f->grid->Header().Editor(f->ColumnOf(field)); }
    // Types as the clerk would, key by key, so the filter also meets the unfinished texts on the
    // way: 1.234 passes through 1, then 1. with nothing after the point, and so on.
    void typeFilter(const QString &field, const QString &text)
    {
        QLineEdit *editor = filterOf(field);
        ASSERT_NE(editor, nullptr);
        // With the old text selected, the first key replaces it. An empty text has no keys to
        // send, so Backspace removes the selection instead.
        editor->selectAll();
        if (text.isEmpty())
            QTest::keyClick(editor, Qt::Key_Backspace);
        else
            QTest::keyClicks(editor, text);
    }
};

// An incomplete parcel is unknown whatever its status. A complete one that is not active is
// history with status H and retired with L; an active one is linked with L or B and unlinked
// otherwise. An empty active flag counts as active, and a small y as a capital one.
TEST(CardRowStyle, ChoosesByActiveCompletenessAndStatus)
{
    const struct {
        const char *active;
        bool complete;
        const char *status;
        const char *style;
    } cases[] = {
        {"N", false, "L", "MraUnknownRetired"}, {"N", true, "H", "MraFabricHistory"},
        {"N", true, "L", "MraRetired"},         {"Y", true, "B", "MraLinked"},
        {"Y", true, "H", "MraUnlinked"},        {"", true, "", "MraUnlinked"},
        {"y", true, "L", "MraLinked"},          {"Y", false, "L", "MraUnknown"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CardRowStyle::Choose(c.active, c.complete, c.status), c.style) << c.active << c.status;
}

TEST_P(CardGridTest, RowsTakeTheColoursOfTheirRecordStyle)
{
    // The keys go down from township to section to block, each with a longer start of the PIN: 01,
    // 0104, 0104001. The parcels of the last folder are those whose PIN begins with 0104001.
    f->Open({"A01", "B0104", "C0104001"});
    // Background and text colour are compared as a pair, read through the view's model as the
    // painting would ask for them, so a style that sets one of the two wrongly fails.
    const auto colours = [&](const QString &pin) {
        const QModelIndex index = f->dgCards->model()->index(row(pin), 0);
        return std::make_pair(index.data(Qt::BackgroundRole).value<QBrush>().color(),
                              index.data(Qt::ForegroundRole).value<QBrush>().color());
    };
    EXPECT_EQ(colours("0104001001000"), std::make_pair(QColor(255, 255, 0), QColor(0, 0, 0))); // linked
    EXPECT_EQ(colours("0104001003000"),
              std::make_pair(QColor(204, 204, 204), QColor(255, 255, 0)));                       // history
    EXPECT_EQ(colours("0104001005000"), std::make_pair(QColor(255, 255, 255), QColor(0, 0, 0))); // unlinked
    f->Open({CardFolderKey::Unknown});
    ASSERT_GT(f->Rows(), 0);
    // The test does not fix whether the first parcel of the folder is active, so either of the two
    // styles for incomplete parcels will do.
    const QString style = f->grid->Model().RowStyle(0);
    EXPECT_TRUE(style == "MraUnknown" || style == "MraUnknownRetired") << qPrintable(style);
}

TEST_P(CardGridTest, TheHistoryColumnShowsWhetherAParcelHasTransactions)
{
    // Answers for single parcels from a list the test fills, so the expected pictures do not
    // depend on the transactions the sample holds.
    struct Services : RecordingServices {
        QList<long> withHistory;
        bool ParcelHasGenealogy(long parcelId) override { return withHistory.contains(parcelId); }
    };
    Services services;
    f->ReplaceGrid(services, {{"GenealogyHistory", "History", 600, false, "GH"}, {"PIN", "PIN"}});
    // The list has to be filled before the folder opens, because the history is asked when the
    // rows are read and not when a cell is painted.
    services.withHistory = {id("0104001001000")};
    f->Open({"A01", "B0104", "C0104001"});
    // Icons cannot be compared with each other, so each is drawn at 16 pixels and compared as an
    // image, dot by dot.
    const auto picture = [&](const QString &pin) {
        return f->dgCards->model()
            ->index(row(pin), 0)
            .data(Qt::DecorationRole)
            .value<QIcon>()
            .pixmap(16)
            .toImage();
    };
    EXPECT_EQ(picture("0104001001000"), ImageList::Picture("check").toImage());
    EXPECT_EQ(picture("0104001002000"), ImageList::Picture("delete").toImage());

    // The picture stands alone in the middle of its cell; text cells are
    // laid out as usual.
    struct Probe : CardPictureDelegate {
        using CardPictureDelegate::initStyleOption;
    } probe;
    // The delegate's initStyleOption is protected; Probe makes it callable, so the layout of a
    // cell can be checked without painting it.
    QStyleOptionViewItem option;
    probe.initStyleOption(&option, f->dgCards->model()->index(0, 0));
    EXPECT_EQ(option.decorationPosition, QStyleOptionViewItem::Top);
    EXPECT_EQ(option.decorationAlignment, Qt::AlignCenter);
    // A second, untouched option is needed here: in the first one the picture's position and
    // alignment are already set, and they would hide what the delegate does for a text cell.
    QStyleOptionViewItem text;
    probe.initStyleOption(&text, f->dgCards->model()->index(0, 1));
    EXPECT_EQ(text.decorationPosition, QStyleOptionViewItem::Left);
    EXPECT_TRUE(qobject_cast<CardPictureDelegate *>(f->dgCards->itemDelegate()));
}

TEST_P(CardGridTest, TheHistoryIsAskedOncePerFillingNotPerPaintedCell)
{
    // The question for a list of parcels is counted and its ids kept, while the question for a
    // single parcel fails the test at once. The empty answer is enough, since the number of
    // questions matters here and not the pictures.
    struct Services : RecordingServices {
        int asked = 0;
        QList<long> ids;
        QSet<long> ParcelsWithGenealogy(const QList<long> &parcelIds) override
        {
            ++asked;
            ids = parcelIds;
            return {};
        }
        bool ParcelHasGenealogy(long) override
        {
            ADD_FAILURE() << "a history cell asked on its own";
            return false;
        }
    };
    Services services;
    f->ReplaceGrid(services, {{"GenealogyHistory", "History", 600, false, "GH"}, {"PIN", "PIN"}});
    f->Open({"A01", "B0104", "C0104001"});
    // With one row, asking once per filling and asking once per row would look the same, so the
    // folder must show more than one.
    ASSERT_GT(f->Rows(), 1);
    EXPECT_EQ(services.asked, 1);
    EXPECT_EQ(services.ids.size(), f->Rows());
    // Each repaint draws the cells in view at once; the inner loop also reads the pictures of rows
    // that may lie outside the view. Neither may lead to a new question.
    for (int i = 0; i < 3; ++i) {
        f->dgCards->repaint();
        for (int r = 0; r < f->Rows(); ++r)
            f->dgCards->model()->index(r, 0).data(Qt::DecorationRole);
    }
    EXPECT_EQ(services.asked, 1);
    // A re-read asks again, once.
    f->grid->ReloadRows(f->grid->Model().SourceText());
    // The statement is the same as before, yet the history is asked again, because another user
    // may have added transactions since the last filling.
    EXPECT_EQ(services.asked, 2);
}

// The history of a folder is normally read by a statement run on a copy of the connection while
// the rows are read. Each case sets up one condition and then checks two things: how often the
// grid asked the services for the result itself, and what the clerk was told.
TEST_P(CardGridTest, AFoldersHistoryIsReadBesideItsRowsWhereACopyOfTheConnectionSeesWhatItSees)
{
    // Hands out either the real statement or a text the test chose, and counts the calls that read
    // the history on the program's own connection. A count of 0 therefore means that the answer
    // came by way of the statement.
    struct Services : RecordingServices {
        const ProgramState *state = nullptr;
        QString statement; // empty: the real one
        int askedHere = 0;
        QString FolderParcelsWithGenealogyStatement(const QString &prefix) override
        {
            return statement.isEmpty() ? GenealogyQueries::FolderParcelsWithGenealogyStatement(*state, prefix)
                                       : statement;
        }
        QSet<long> FolderParcelsWithGenealogy(const QList<long> &, const QString &prefix) override
        {
            ++askedHere;
            return GenealogyQueries::FolderParcelsWithGenealogy(*state, prefix);
        }
    };
    const struct {
        const char *name;
        bool inTransaction;
        const char *statement;
        int askedHere;
        // What the click tells; empty: nothing.
        const char *told;
    } cases[] = {
        {"beside the rows", false, "", 0, ""},
        // A copy would not see the transaction's changes.
        {"a transaction open", true, "", 1, ""},
        // The copy's failure is told as the copy met it, in the click that
        // read the rows; it is not read again here.
        {"failing on the copy", false, "SELECT nothing FROM nowhere", 0, "frmStart.dgCards_FetchCellStyle"},
    };
    // The expected answer is read directly from the database before any of the cases. It must not
    // be empty, or the check pictures would never be tested.
    const QSet<long> withHistory = GenealogyQueries::FolderParcelsWithGenealogy(f->state, "0104001");
    ASSERT_FALSE(withHistory.isEmpty());
    // Opened once to get the node. The cases then open it on their own new grids directly, without
    // another click in the tree.
    QTreeWidgetItem *folder = f->Open({"A01", "B0104", "C0104001"});
    ASSERT_NE(folder, nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Services services;
        services.state = &f->state;
        services.statement = c.statement;
        f->ReplaceGrid(services, {{"GenealogyHistory", "History", 600, false, "GH"}, {"PIN", "PIN"}});
        // The optional lets one case alone start a transaction. The guard lives to the end of the
        // pass, so the transaction is open while the folder is read and the guard is gone before
        // the next case.
        std::optional<TransactionGuard> transaction;
        if (c.inTransaction)
            transaction.emplace(f->state.adoConnection, f->state.databaseType);
        f->grid->OpenTreeViewFolder(folder, QString(), -1);
        ASSERT_GT(f->Rows(), 1);
        EXPECT_EQ(services.askedHere, c.askedHere);
        // The texts are copied and the prompter emptied on each pass, so a message from one case
        // is not counted in the next.
        const QStringList texts = f->prompter.texts();
        f->prompter.clear();
        // An empty text in the table means that nothing may be told. In the failing case one
        // message must name both the place and the statement, and no pictures are checked after
        // it.
        if (*c.told) {
            ASSERT_EQ(texts.size(), 1) << qPrintable(texts.join("\n"));
            EXPECT_TRUE(texts[0].contains(c.told) && texts[0].contains("SELECT nothing FROM nowhere"))
                << qPrintable(texts[0]);
            continue;
        }
        // The rows are looked up by PIN and their pictures compared with the set read beforehand,
        // so an answer given to the wrong row would show.
        for (const QString &pin : f->Column("PIN")) {
            const QVariant picture = f->dgCards->model()->index(row(pin), 0).data(Qt::DecorationRole);
            EXPECT_EQ(picture.value<QIcon>().pixmap(16).toImage(),
                      ImageList::Picture(withHistory.contains(id(pin)) ? "check" : "delete").toImage())
                << qPrintable(pin);
        }
        EXPECT_TRUE(texts.isEmpty()) << qPrintable(texts.join("\n"));
    }
}

TEST_P(CardGridTest, ALinkedViewIsAskedOncePerFillingForItsDistinctJoinValues)
{
    // The digit in the column's field LINKEDODBC3 is the tab index the grid passes on, so the
    // services answer for tab 3 and name SUBNAME as the join field. They report a record for the
    // first value they were given and for no other, so both pictures can appear.
    struct Services : RecordingServices {
        int asked = 0;
        QStringList values;
        QString LinkedViewParentField(int tabIndex) override { return tabIndex == 3 ? "SUBNAME" : QString(); }
        QSet<QString> LinkedViewRecords(int tabIndex, const QStringList &distinct) override
        {
            ++asked;
            values = distinct;
            return tabIndex == 3 && !distinct.isEmpty() ? QSet<QString>{distinct.first()} : QSet<QString>();
        }
    };
    Services services;
    // The fixture starts with this column turned off, so it is turned on before the new grid is
    // made and its rows are read.
    f->state.showLinkedViewColumn = true;
    // The join field is read although no column shows it.
    f->ReplaceGrid(services, {{"LINKEDODBC3", "View", 600, false, "LV"}, {"PIN", "PIN"}});
    f->Open({"A01", "B0104", "C0104001"});
    ASSERT_GT(f->Rows(), 1);
    EXPECT_EQ(services.asked, 1);
    // A set drops repeated values, so equal sizes show that no value was passed twice, however
    // many parcels share it.
    EXPECT_EQ(QSet<QString>(services.values.begin(), services.values.end()).size(), services.values.size());
    ASSERT_FALSE(services.values.isEmpty());
    const ParcelGridModel &model = f->grid->Model();
    for (int r = 0; r < model.rowCount(); ++r) {
        // The value is read from the model by field name, which works for a field that no column
        // shows. It is turned into text, since the services get the values as texts.
        const QString value = f->state.sqlDialect->VariantToText(model.Value(r, "SUBNAME"));
        EXPECT_TRUE(services.values.contains(value)) << qPrintable(value);
        // Parcels with the first value show the check picture, and those with another value show
        // delete, so one answer serves all the rows that share a value.
        EXPECT_EQ(model.index(r, 0).data(Qt::DecorationRole).value<QIcon>().pixmap(16).toImage(),
                  ImageList::Picture(value == services.values.first() ? "check" : "delete").toImage());
    }
    f->dgCards->repaint();
    EXPECT_EQ(services.asked, 1);
}

TEST_P(CardGridTest, AFailingPictureIsReportedOncePerFillingAndPaintsPlain)
{
    // Throws on each call, after counting it, so the test can tell a failure that is remembered
    // from one that is tried again for another cell.
    struct Services : RecordingServices {
        int asked = 0;
        QSet<long> ParcelsWithGenealogy(const QList<long> &) override
        {
            ++asked;
            throw ProgramError(3704, "Operation is not allowed when the object is closed.");
        }
    };
    Services services;
    f->ReplaceGrid(services, {{"GenealogyHistory", "History", 600, false, "GH"}, {"PIN", "PIN"}});
    f->Open({"A01", "B0104", "C0104001"});
    ASSERT_GT(f->Rows(), 1);
    // The failed answer holds for the whole filling: reading the picture of each row gives nothing
    // and does not ask again. This is what keeps a painted grid from telling the same error once
    // per cell.
    for (int r = 0; r < f->Rows(); ++r)
        EXPECT_FALSE(f->dgCards->model()->index(r, 0).data(Qt::DecorationRole).isValid());
    f->dgCards->repaint();
    EXPECT_EQ(services.asked, 1);
    ASSERT_EQ(f->prompter.texts().size(), 1) << qPrintable(f->prompter.texts().join("\n"));
    EXPECT_TRUE(f->prompter.texts().first().contains("frmStart.dgCards_FetchCellStyle"));
    EXPECT_TRUE(f->prompter.texts().first().contains("3704"));
    // The next filling of the rows reports again.
    f->Open({"A01", "B0104", "C0104002"});
    f->dgCards->model()->index(0, 0).data(Qt::DecorationRole);
    // The texts were not cleared in between, so 2 means the message of the first folder and one
    // new message for the second.
    EXPECT_EQ(f->prompter.texts().size(), 2);
}

TEST_P(CardGridTest, AValueListColumnShowsTheDisplayTextOfItsValues)
{
    QList<ParcelGridColumn> columns = {{"PIN", "PIN"}};
    // A column with valueList set shows the text that belongs to the stored value. A type that is
    // not in the list, such as 2, has no text and is shown as stored.
    ParcelGridColumn type{"PARCELTYPE", "Type"};
    type.valueList = true;
    type.valueItems = {{"1", "Condo Common Area"}, {"3", "Standard Parcel"}};
    columns << type;
    f->grid->SetColumns(columns);
    f->Open({"A01", "B0104", "C0104003"});
    const QStringList shown = f->Column("PARCELTYPE");
    ASSERT_FALSE(shown.isEmpty());
    for (int r = 0; r < shown.size(); ++r) {
        // The edit role gives the stored value and the display role the text for it, so the two
        // can be compared on the same cell.
        const QString stored = f->dgCards->model()->index(r, 1).data(Qt::EditRole).toString();
        const QString expected = stored == "1"   ? "Condo Common Area"
                                 : stored == "3" ? "Standard Parcel"
                                                 : stored;
        EXPECT_EQ(shown.at(r), expected) << qPrintable(stored);
    }
    // Without this the loop would also pass for a folder that holds neither of the two listed
    // types, where nothing is translated at all.
    EXPECT_TRUE(shown.contains("Standard Parcel"));
}

// A date column shows its dates in the one regional form of the clerk's
// locale, with the time of day it holds; a text column that holds a date's
// text shows it as stored.
TEST_P(CardGridTest, ADateColumnShowsItsDatesInTheClerksRegionalForm)
{
    // The default locale belongs to the whole program. It is put back even when an assertion
    // leaves the test early, or the later tests would run with the German one.
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    // The field definition is what makes ACTDATE a date column. SUBNAME is given a text that looks
    // like a date and must not be treated as one.
    auto active = std::make_shared<FieldDefinition>();
    active->setColumnName("ACTDATE");
    active->setDataKind(FieldDefinition::DateTime);
    if (!f->state.parcelFields)
        f->state.parcelFields = std::make_shared<FieldDefinitions>();
    f->state.parcelFields->Add(active);
    const QString pin = "0104003002000";
    QSqlQuery q(f->sample->Database());
    ASSERT_TRUE(q.exec("UPDATE " + f->Table() +
                       " SET \"ACTDATE\"='2024-03-05 14:30:05', \"SUBNAME\"='2024-03-05' WHERE \"PIN\"='" +
                       pin + "'"))
        << q.lastError().text().toStdString();
    f->grid->SetColumns({{"PIN", "PIN"}, {"ACTDATE", "Active Date"}, {"SUBNAME", "Subdivision"}});
    for (const auto &[locale, shown] :
         {std::pair{"C", "03/05/2024 14:30:05"}, std::pair{"de_DE", "05.03.2024 14:30:05"}}) {
        QLocale::setDefault(QLocale(locale));
        // The folder is opened again for each locale, so the rows are filled after the change. The
        // same stored date then reads 03/05/2024 under C and 05.03.2024 under de_DE.
        f->Open({"A01", "B0104", "C0104003"});
        ASSERT_GE(row(pin), 0) << locale;
        EXPECT_EQ(f->Column("ACTDATE").at(row(pin)), QString(shown)) << locale;
        EXPECT_EQ(f->Column("SUBNAME").at(row(pin)), "2024-03-05") << locale;
    }
}

TEST_P(CardGridTest, ALeftClickSelectsTheWholeRowAndRunsTheHub)
{
    f->Open({"A01", "B0104", "C0104001"});
    const QString pin = f->Column("PIN").at(2);
    // Taken after the folder was opened, so that runs caused by the opening do not count. The
    // counter adds up two different calls of the services, so one more means that one of the two
    // was made, once.
    const int hub = f->services.hubRuns;
    QTest::mouseClick(f->dgCards->viewport(), Qt::LeftButton, {}, rectOf(pin).center());
    EXPECT_EQ(f->grid->SelectedParcelIds(), QList<long>({id(pin)}));
    EXPECT_EQ(f->services.hubRuns, hub + 1);
}

TEST_P(CardGridTest, TheSelectedRowsAreReadAloneInTheOrderOfTheSelection)
{
    f->Open({"A01", "B0104", "C0104001"});
    // Sorted down, so that the grid's order is not the order of the ids.
    f->grid->dgCards_HeadClick(f->ColumnOf("PIN"));
    // The first click sorts the column up and the second sorts it down.
    f->grid->dgCards_HeadClick(f->ColumnOf("PIN"));
    const QStringList shown = f->Column("PIN");
    ASSERT_GE(shown.size(), 4);
    const ParcelGridModel &model = f->grid->Model();
    const struct {
        const char *name;
        QStringList pins;
    } cases[] = {
        {"none", {}},
        {"one", {shown.at(2)}},
        {"several", {shown.at(3), shown.at(0), shown.at(1)}},
        {"all of the folder", shown},
    };
    // Each case selects parcels by id, in an order that need not be that of the rows, and compares
    // a copy of the selected rows with the snapshot of the grid.
    for (const auto &c : cases) {
        QList<long> ids;
        for (const QString &pin : c.pins)
            ids << id(pin);
        f->grid->SelectParcels(ids);
        const QList<long> selectedIds = f->grid->SelectedParcelIds();
        const ParcelRows whole = model.Snapshot(selectedIds);
        // The two results number their rows differently, so each is read through its own
        // Selected() list. Shown row 3 may stand at place 0 in the small copy and elsewhere in the
        // snapshot.
        const ParcelRows selected = model.SelectedRows(selectedIds);
        // Only the selected rows are copied, every field of the statement,
        // in the order they were selected.
        EXPECT_EQ(selected.Count(), c.pins.size()) << c.name;
        ASSERT_EQ(selected.Selected().size(), whole.Selected().size()) << c.name;
        EXPECT_TRUE(selected.HasField("PIN") && selected.HasField("SUBNAME") && selected.HasField("ID"))
            << c.name;
        QStringList pins;
        for (int k = 0; k < selected.Selected().size(); ++k) {
            const int row = selected.Selected().at(k), wholeRow = whole.Selected().at(k);
            pins << f->state.sqlDialect->PinToText(selected.Value(row, "PIN"));
            // The small id at the end of the list checks that a field is found whatever the case
            // of its letters.
            for (const char *field : {"ID", "PIN", "SUBNAME", "PARCELTYPE", "ACTIVE", "STATUS", "id"})
                EXPECT_EQ(selected.Value(row, field), whole.Value(wholeRow, field)) << c.name << " " << field;
        }
        EXPECT_EQ(pins, c.pins) << c.name;
    }
    // A parcel the grid no longer shows is left out.
    const ParcelRows gone = model.SelectedRows({id(shown.at(1)), -7});
    ASSERT_EQ(gone.Count(), 1);
    EXPECT_EQ(gone.Selected(), QList<int>{0});
    // A grid that has read no rows has no fields either.
    EXPECT_FALSE(ParcelGridModel(f->state, f->services).SelectedRows({}).HasField("PIN"));
}

TEST_P(CardGridTest, AHeadingClickWithNoFolderSelectedIsReported)
{
    f->Open({"A01", "B0104", "C0104001"});
    const int rows = f->Rows();
    // Without a current item in the tree the grid cannot tell which folder to read again in the
    // new order. The click has to end in a message, with the rows left as they were.
    f->trvCard->setCurrentItem(nullptr);
    f->grid->dgCards_HeadClick(f->ColumnOf("PIN"));
    EXPECT_EQ(f->Rows(), rows);
    ASSERT_EQ(f->prompter.texts().size(), 1);
    EXPECT_TRUE(f->prompter.texts().first().contains("frmStart.OpenTreeViewFolder"));
}

TEST_P(CardGridTest, HeadingClicksSortUpDownThenBackKeepingTheSelectedParcels)
{
    f->Open({"A01", "B0104", "C0104001"});
    // The order without a sort, kept to compare with after the third click.
    const QStringList natural = f->Column("PIN");
    const long chosen = id(natural.at(2));
    f->grid->SelectParcels({chosen});
    f->dgCards->selectionModel()->selectionChanged({}, {}); // as a user's click reports it
    const int parcel = f->ColumnOf("Parcel");
    // The count is taken after the selection was made, so the three heading clicks below are the
    // ones it measures.
    const int hub = f->services.hubRuns;

    // The first click goes through the heading itself, which checks that the heading is connected
    // to the sort. The later ones call the handler directly.
    QTest::mouseClick(f->grid->Header().viewport(), Qt::LeftButton, {},
                      QPoint(f->grid->Header().sectionViewportPosition(parcel) + 5, 5));
    QStringList up = f->Column("PIN");
    EXPECT_EQ(f->grid->Model().HeadingPicture(parcel), "sortUp");
    EXPECT_EQ(f->grid->SortState(), 0);
    f->grid->dgCards_HeadClick(parcel);
    QStringList down = f->Column("PIN");
    // Turned round, the rows sorted down must be the same list as the rows sorted up.
    std::reverse(down.begin(), down.end());
    EXPECT_EQ(down, up);
    EXPECT_EQ(f->grid->Model().HeadingPicture(parcel), "sortDown");
    // The rows were read again for the new order, yet the selected parcel and the current one are
    // still the same parcel, now perhaps on another row.
    EXPECT_EQ(f->grid->SelectedParcelIds(), QList<long>({chosen}));
    EXPECT_EQ(f->grid->CurrentParcelId(), chosen);
    f->grid->dgCards_HeadClick(parcel);
    EXPECT_EQ(f->Column("PIN"), natural);
    EXPECT_EQ(f->grid->Model().HeadingPicture(parcel), "");
    // A sort state of -1 stands for no sort and 0 for the first, ascending one. The third click
    // comes back to -1 and to the natural order.
    EXPECT_EQ(f->grid->SortState(), -1);
    EXPECT_EQ(f->services.hubRuns, hub + 3);

    // Another heading starts ascending and clears the first one's picture;
    // the picture columns neither sort nor touch the memory.
    f->grid->dgCards_HeadClick(parcel);
    f->grid->dgCards_HeadClick(f->ColumnOf("SUBNAME"));
    EXPECT_EQ(f->grid->Model().HeadingPicture(parcel), "");
    EXPECT_EQ(f->grid->Model().HeadingPicture(f->ColumnOf("SUBNAME")), "sortUp");
    // Remembered to show that a click on the history heading leaves the sort key, the state and
    // the selection as they were.
    const QString key = f->grid->SortKey();
    f->grid->dgCards_HeadClick(f->ColumnOf("GenealogyHistory"));
    EXPECT_EQ(f->grid->SortKey(), key);
    EXPECT_EQ(f->grid->SortState(), 0);
    EXPECT_EQ(f->grid->SelectedParcelIds(), QList<long>({chosen}));
    EXPECT_TRUE(f->prompter.texts().isEmpty()) << qPrintable(f->prompter.texts().join("\n"));
}

TEST_P(CardGridTest, FilterTextsMatchWhatWasTypedAndNeverChangeTheStatement)
{
    // The four parcels lie in the block opened below and differ from each other by one sign each,
    // so a sign read as a wildcard would bring in a second row. The doubled apostrophe in the
    // statement stores a single one.
    const QString insert = "INSERT INTO " + f->Table() + " (\"PIN\", \"ACTIVE\", \"SUBNAME\") VALUES ";
    ASSERT_TRUE(f->Exec(insert +
                        "('0104001901000', 'Y', 'O''Neil 50%_off'), ('0104001902000', 'Y', 'ONeil 50 off'), "
                        "('0104001903000', 'Y', 'X*Y'), ('0104001904000', 'Y', 'XaY')"));
    f->Open({"A01", "B0104", "C0104001"});
    const int all = f->Rows();
    // The filter works on the rows already read. If a typed text ever reached the statement, this
    // copy would no longer match.
    const QString statement = f->grid->Model().SourceText();
    f->grid->ToggleGridFilterBar(true);
    ASSERT_TRUE(filterOf("SUBNAME")->isVisible());

    // A text matches anywhere in the value and in any letter case. The percent sign, underscore,
    // star and apostrophe stand for themselves: x*y finds X*Y but not XaY. Blanks alone count as
    // no filter, and oneil finds ONeil but not O'Neil, since the apostrophe is not skipped.
    const struct {
        QString text;
        bool everyRow;
        QStringList pins;
    } cases[] = {
        {"'Neil 50%_", false, {"0104001901000"}}, {"%", false, {"0104001901000"}},
        {"_", false, {"0104001901000"}},          {"x*y", false, {"0104001903000"}},
        {"'", false, {"0104001901000"}},          {"   ", true, {}},
        {"oneil", false, {"0104001902000"}},      {"zzz' OR '1'='1", false, {}},
    };
    for (const auto &c : cases) {
        typeFilter("SUBNAME", c.text);
        // For the blank text it is enough that the number of rows is the full one; the other cases
        // name the exact parcels.
        if (c.everyRow)
            EXPECT_EQ(f->Rows(), all) << qPrintable(c.text);
        else
            EXPECT_EQ(f->Column("PIN"), c.pins) << qPrintable(c.text);
        EXPECT_EQ(f->grid->Model().SourceText(), statement);
    }
    EXPECT_TRUE(f->prompter.texts().isEmpty()) << qPrintable(f->prompter.texts().join("\n"));
}

TEST_P(CardGridTest, NumberColumnsFilterByValueAndRefuseOtherTexts)
{
    f->Open({"A01", "B0104", "C0104003"});
    f->grid->ToggleGridFilterBar(true);
    // In a number column the typed text is compared as a value, so 2 finds the parcels of type 2
    // and no type that merely has a 2 in it.
    typeFilter("PARCELTYPE", "2");
    ASSERT_GT(f->Rows(), 0);
    for (const QString &type : f->Column("PARCELTYPE"))
        EXPECT_EQ(type, "2");
    const int units = f->Rows();
    // The x replaces the 2 in the editor, but the rows still follow the 2: a text that is no
    // number is reported and does not become the filter.
    typeFilter("PARCELTYPE", "x");
    EXPECT_EQ(f->Rows(), units) << "a refused text leaves the last filter";
    ASSERT_EQ(f->prompter.texts().size(), 1);
    EXPECT_TRUE(f->prompter.texts().first().contains("frmStart.BuildGridsFilter"));
    // A column without a field cannot be filtered either.
    f->prompter.clear();
    typeFilter("GenealogyHistory", "1");
    ASSERT_EQ(f->prompter.texts().size(), 1);
    EXPECT_TRUE(f->prompter.texts().first().contains("frmStart.BuildGridsFilter"));
}

// The grid shows a number in the program's own form (a point before the
// decimals, no thousands separator) in every locale; what the clerk types
// back into the filter row is read in that form, and a text in another form
// is refused with a word, never taken for another number.
TEST_P(CardGridTest, ANumberFilterIsReadInTheFormTheGridShowsInEveryLocale)
{
    // The two values have the same digits, 1.234 and 1234. Reading the point as a thousands
    // separator, as the German form has it, would bring up the wrong one of the two parcels.
    ASSERT_TRUE(
        f->Exec("UPDATE " + f->Table() + " SET \"TOTACRES\" = 1.234 WHERE \"PIN\" = '0104001001000'"));
    ASSERT_TRUE(f->Exec("UPDATE " + f->Table() + " SET \"TOTACRES\" = 1234 WHERE \"PIN\" = '0104001002000'"));
    f->grid->SetColumns(gridColumns + QList<ParcelGridColumn>{ParcelGridColumn{"TOTACRES", "TOTACRES"}});
    // The tree is filled again after the columns were changed, as in the set-up of the tests, and
    // the folder is opened after that.
    f->tree->InitCardTree();
    f->Open({"A01", "B0104", "C0104001"});
    f->grid->ToggleGridFilterBar(true);
    // A QLocale made without arguments is a copy of the present default, so the guard can put back
    // whatever was set before the test.
    const QLocale before;
    const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
    for (const char *locale : {"C", "en_US", "de_DE", "fr_FR"}) {
        SCOPED_TRACE(locale);
        QLocale::setDefault(QLocale(locale));
        f->prompter.clear();
        // Typed key by key, so the unfinished text with the point as its last sign must also pass
        // without a message, or the check for an empty prompter below would fail.
        typeFilter("TOTACRES", "1.234");
        EXPECT_EQ(f->Column("PIN"), QStringList{"0104001001000"});
        EXPECT_EQ(f->Column("TOTACRES"), QStringList{"1.234"});
        typeFilter("TOTACRES", "1234");
        EXPECT_EQ(f->Column("PIN"), QStringList{"0104001002000"});
        EXPECT_TRUE(f->prompter.texts().isEmpty()) << qPrintable(f->prompter.texts().join("\n"));
        // The 1 is read as a number and filters by 1. The comma makes the text invalid, so that
        // filter stays, and no parcel of the folder has the value 1. The messages come while
        // typing, so the last one is checked and not their number.
        typeFilter("TOTACRES", "1,234");
        EXPECT_EQ(f->Column("PIN"), QStringList()) << "the filter of the last number read, 1, stays";
        ASSERT_FALSE(f->prompter.texts().isEmpty());
        EXPECT_TRUE(f->prompter.texts().last().startsWith("Error: 3001"))
            << qPrintable(f->prompter.texts().last());
        EXPECT_TRUE(f->prompter.texts().last().contains("frmStart.BuildGridsFilter"));
    }
}

// A column of a kind no filter takes (binary values): the clerk is told, the
// column's filter text goes, and the other columns' filter stays.
TEST_P(CardGridTest, AColumnNoFilterTakesSaysSoAndLosesItsText)
{
    {
        // The inner block ends the query before the grid reads the changed table.
        QSqlQuery q(f->sample->Database());
        // A name with a schema needs quotes round both of its parts: S.PARCELS becomes
        // "S"."PARCELS". Quoted as a whole, it would name one table with a point in its name.
        const QString table = '"' + f->sample->Table("PARCELS").replace(".", "\".\"") + '"';
        // The two databases have different names for a column of binary values.
        const QString type = GetParam() == SampleBackend::PostgreSQL ? "BYTEA" : "BLOB";
        ASSERT_TRUE(q.exec("ALTER TABLE " + table + " ADD \"SKETCH\" " + type))
            << qPrintable(q.lastError().text());
    }
    f->grid->SetColumns(gridColumns + QList<ParcelGridColumn>{ParcelGridColumn{"SKETCH", "SKETCH"}});
    f->tree->InitCardTree();
    f->Open({"A01", "B0104", "C0104001"});
    f->grid->ToggleGridFilterBar(true);
    const QString first = f->Column("PIN").at(0);
    // A filter on another column is set first, so the test can show that it outlasts the refused
    // one.
    typeFilter("PIN", first);
    ASSERT_EQ(f->Column("PIN"), QStringList{first});
    typeFilter("SKETCH", "x");
    // The whole list is compared, so a second message, or an error besides the information, would
    // fail the test.
    EXPECT_EQ(f->prompter.texts(), QStringList{"This column cannot be filtered."});
    ASSERT_EQ(f->prompter.shown().size(), 1);
    EXPECT_EQ(f->prompter.shown().first().icon, MessageIcon::Information);
    // Both the visible editor and the text the header keeps for the column have to be empty. If
    // they differed, a later change in another column could bring the refused text back.
    EXPECT_EQ(filterOf("SKETCH")->text(), "");
    EXPECT_EQ(f->grid->Header().FilterText(f->ColumnOf("SKETCH")), "");
    EXPECT_EQ(f->Column("PIN"), QStringList{first});
}

TEST_P(CardGridTest, FilteringKeepsTheSelectionOnTheSameParcels)
{
    f->Open({"A01", "B0104", "C0104001"});
    // The first two parcels shown. The second is selected, and then the filter is set to the
    // first, which hides the selected one.
    const QString first = f->Column("PIN").at(0), second = f->Column("PIN").at(1);
    f->grid->SelectParcels({id(second)});
    f->dgCards->selectionModel()->selectionChanged({}, {});
    f->grid->ToggleGridFilterBar(true);
    typeFilter("PIN", first);
    EXPECT_EQ(f->Column("PIN"), QStringList({first}));
    // A hidden parcel does not count as selected, so a command cannot work on a row the clerk does
    // not see. Clearing the filter brings the selection back.
    EXPECT_TRUE(f->grid->SelectedParcelIds().isEmpty());
    typeFilter("PIN", "");
    EXPECT_EQ(f->grid->SelectedParcelIds(), QList<long>({id(second)}));
    // The end of the PIN is enough for a match, so a filter is at work when the bar is closed.
    // Closing the bar has to remove it.
    typeFilter("PIN", second.right(4));
    f->grid->ToggleGridFilterBar(false);
    EXPECT_FALSE(filterOf("PIN")->isVisible());
    EXPECT_EQ(f->grid->Header().FilterText(f->ColumnOf("PIN")), "");
    // The number of rows shown equals the number of rows read, so nothing is filtered while the
    // bar is closed.
    EXPECT_EQ(f->Column("PIN").size(), f->grid->Model().rowCount());
    EXPECT_EQ(f->grid->SelectedParcelIds(), QList<long>({id(second)}));
    f->grid->ToggleGridFilterBar(true);
    EXPECT_EQ(filterOf("PIN")->text(), "");
}

// A filter change changes what the grid shows and nothing else: on the rows
// still shown the selection (its open Shift range apart from the
// Ctrl-clicked rows), the anchor and the current row stay, and the next
// click acts as it would without the change; a hidden row is not selected,
// and comes back selected when the filter shows it again, the cursor with
// it. The hub runs only where the selected rows shown changed.
TEST_P(CardGridTest, AFilterChangeKeepsTheClerksPlaceAndNextClick)
{
    using Click = std::pair<int, Qt::KeyboardModifiers>;
    const Qt::KeyboardModifiers plain = {}, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    // Each case makes two clicks, sets a filter, may clear it again, and then makes one more click
    // whose effect depends on the anchor. Take the clicks 8 and Ctrl 12 with all rows hidden: no
    // row is current then. After clearing, 12 is current again, and Shift 10 selects 10 to 12 and
    // leaves 8 selected.
    const struct {
        const char *name;
        QList<Click> clicks;
        const char *field, *text;
        QList<int> filtered; // the lots selected while the filter shows
        int current;         // the current lot meanwhile
        bool cleared;        // the filter is cleared before the next click
        Click next;
        QList<int> after;
    } cases[] = {
        {"Ctrl-click, a filter hiding none",
         {{5, plain}, {9, ctrl}},
         "ACTIVE",
         "y",
         {5, 9},
         9,
         false,
         {12, shift},
         {5, 9, 10, 11, 12}},
        {"Ctrl-click, a filter hiding no row, cleared",
         {{5, plain}, {9, ctrl}},
         "PARCELTYPE",
         "3",
         {5, 9},
         9,
         true,
         {12, shift},
         {5, 9, 10, 11, 12}},
        {"Shift range, shrunk after a filter",
         {{5, plain}, {9, shift}},
         "ACTIVE",
         "y",
         {5, 6, 7, 8, 9},
         9,
         true,
         {7, shift},
         {5, 6, 7}},
        {"Shift range, a filter hiding some",
         {{5, plain}, {9, shift}},
         "STATUS",
         "l",
         {8},
         10,
         false,
         {12, ctrl},
         {8, 12}},
        {"Ctrl-click, a filter hiding both, cleared",
         {{5, plain}, {9, ctrl}},
         "STATUS",
         "l",
         {},
         10,
         true,
         {12, shift},
         {5, 9, 10, 11, 12}},
        {"a filter hiding every row, cleared",
         {{8, plain}, {12, ctrl}},
         "STATUS",
         "zz",
         {},
         0,
         true,
         {10, shift},
         {8, 10, 11, 12}},
    };
    // Builds the PIN from the number of the lot: 5 gives 0104001, then 005, then 000. Lot numbers
    // in the table are therefore not row numbers.
    const auto lot = [](int n) { return "0104001" + QString("%1").arg(n, 3, 10, QChar('0')) + "000"; };
    const auto ids = [&](const QList<int> &lots) {
        QSet<long> set;
        for (int n : lots)
            set.insert(id(lot(n)));
        return set;
    };
    // Compared as sets, because the order of the selection is the subject of another test.
    const auto selected = [&] {
        const QList<long> list = f->grid->SelectedParcelIds();
        return QSet<long>(list.begin(), list.end());
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        f->Open({"A01", "B0104", "C0104001"});
        // Closing the bar drops the filter of the case before, so that the clicks find their lots
        // shown.
        f->grid->ToggleGridFilterBar(false);
        for (const Click &click : c.clicks)
            QTest::mouseClick(f->dgCards->viewport(), Qt::LeftButton, click.second,
                              rectOf(lot(click.first)).center());
        const int hub = f->services.hubRuns;
        f->grid->ToggleGridFilterBar(true);
        typeFilter(c.field, c.text);
        EXPECT_EQ(selected(), ids(c.filtered));
        // A current lot of 0 in the table stands for no current row, which the grid gives as -1.
        // When the current row is hidden, the table expects a lot that is still shown, such as 10
        // after 9.
        EXPECT_EQ(f->grid->CurrentParcelId(), c.current ? id(lot(c.current)) : -1);
        // Before the filter 5 lots are selected when the second click was a Shift click, from 5 to
        // 9, and 2 otherwise. A filter can only take lots away, so comparing the numbers is
        // enough. With 1 of 5 left the hub must have run, and with 2 of 2 left it must not have.
        const bool changed =
            ids(c.filtered).size() != qsizetype(c.clicks.size() == 2 && c.clicks[1].second == shift ? 5 : 2);
        EXPECT_EQ(f->services.hubRuns > hub, changed);
        if (c.cleared) {
            typeFilter(c.field, "");
            // After clearing, the current row is the lot that was clicked last, even if another
            // row was current while it was hidden.
            EXPECT_EQ(f->grid->CurrentParcelId(), id(lot(c.clicks.last().first)));
        }
        // This click shows whether the anchor was kept. After 5 and Shift 9, a Shift click on 7
        // shrinks the range to 5 to 7, because it still starts at 5.
        QTest::mouseClick(f->dgCards->viewport(), Qt::LeftButton, c.next.second,
                          rectOf(lot(c.next.first)).center());
        EXPECT_EQ(selected(), ids(c.after));
        EXPECT_EQ(f->grid->CurrentParcelId(), id(lot(c.next.first)));
    }
}

TEST_P(CardGridTest, TheSelectionIsReadInTheOrderTheClerkSelectedTheRows)
{
    f->Open({"A01", "B0104", "C0104001"});
    const QStringList pins = f->Column("PIN");
    ASSERT_GE(pins.size(), 4);
    // The row number refers to the list of PINs taken at the start, and the click goes to wherever
    // that parcel stands now.
    auto click = [&](int row, Qt::KeyboardModifiers modifiers) {
        QTest::mouseClick(f->dgCards->viewport(), Qt::LeftButton, modifiers, rectOf(pins.at(row)).center());
    };
    auto ids = [&](std::initializer_list<int> rows) {
        QList<long> list;
        for (int r : rows)
            list << id(pins.at(r));
        return list;
    };
    click(3, {});
    click(0, Qt::ControlModifier);
    click(2, Qt::ControlModifier);
    // The order is that of the clicks, 3, 0, 2, and not that of the rows, which would be 0, 2, 3.
    EXPECT_EQ(f->grid->SelectedParcelIds(), ids({3, 0, 2}));
    // Taken out and selected again, a row comes last.
    click(0, Qt::ControlModifier);
    click(0, Qt::ControlModifier);
    EXPECT_EQ(f->grid->SelectedParcelIds(), ids({3, 2, 0}));
    // A filter that hides them gives them back in the same order.
    f->grid->ToggleGridFilterBar(true);
    // Row 1 is not among the selected rows, so this filter hides all three of them at once.
    typeFilter("PIN", pins.at(1));
    typeFilter("PIN", "");
    EXPECT_EQ(f->grid->SelectedParcelIds(), ids({3, 2, 0}));
    // Parcels selected by id replace the old selection and are given back in the order of the
    // call, here against the order of the rows.
    f->grid->SelectParcels(ids({1, 0}));
    EXPECT_EQ(f->grid->SelectedParcelIds(), ids({1, 0}));
}

TEST_P(CardGridTest, ARightClickSelectsTheRowUnderThePointerUnlessItIsSelected)
{
    f->Open({"A01", "B0104", "C0104001"});
    const QStringList pins = f->Column("PIN");
    int hub = f->services.hubRuns;
    // Nothing is selected yet, so the right click acts like a plain left click: the row becomes
    // the selection and the current row, and the hub runs once.
    QTest::mouseClick(f->dgCards->viewport(), Qt::RightButton, {}, rectOf(pins.at(3)).center());
    EXPECT_EQ(f->grid->SelectedParcelIds(), QList<long>({id(pins.at(3))}));
    EXPECT_EQ(f->grid->CurrentParcelId(), id(pins.at(3)));
    EXPECT_EQ(f->services.hubRuns, hub + 1);

    f->grid->SelectParcels({id(pins.at(0)), id(pins.at(1)), id(pins.at(2))});
    // Read again, because selecting the parcels by id may itself have run the hub.
    hub = f->services.hubRuns;
    // The row is already part of the selection. The three rows stay selected for the menu and only
    // the current row moves, so the hub has no change to follow.
    QTest::mouseClick(f->dgCards->viewport(), Qt::RightButton, {}, rectOf(pins.at(1)).center());
    EXPECT_EQ(f->grid->SelectedParcelIds().size(), 3);
    EXPECT_EQ(f->grid->CurrentParcelId(), id(pins.at(1)));
    EXPECT_EQ(f->services.hubRuns, hub);
}

TEST_P(CardGridTest, TheCardMenuOffersTheCommandsForTheSelectedParcels)
{
    // Block 0104001: 001 linked, 003 retired, 005 active and unlinked.
    f->Open({"A01", "B0104", "C0104001"});
    QTest::mouseClick(f->dgCards->viewport(), Qt::RightButton, {}, rectOf("0104001005000").center());
    // The list is compared as a whole, so an entry too many, a missing separator or a changed
    // order fails here. The recording services fill it from the visible items alone.
    EXPECT_EQ(f->services.menuItems,
              QStringList({"mnuForceParcel", "Separator1", "mnuUnlinkParcel", "mnuIncrementSingle",
                           "mnuIncrementMultiple", "Separator3", "mnuChangeParcelType", "mnuCondoCommon",
                           "mnuCondoUnit", "mnuStandardParcel", "Separator4", "mnuGenealogyReport"}));
    EXPECT_EQ(f->services.menuCaptions.at(0), "Force selected parcels to linked");
    EXPECT_TRUE(f->services.menuCaptions.contains("Increment Single Parcel Entry"));
    // The parcel is not linked, so the command to unlink it is shown but cannot be chosen.
    EXPECT_EQ(f->services.disabledItems, QStringList({"mnuUnlinkParcel"}));
    EXPECT_EQ(f->services.checkedItems, QStringList({"mnuStandardParcel"}));

    // Linked and unlinked together: no force entry; two rows: no quick report.
    f->grid->SelectParcels({id("0104001001000"), id("0104001005000"), id("0104001003000")});
    f->state.stateCode = "NM";
    QTest::mouseClick(f->dgCards->viewport(), Qt::RightButton, {}, rectOf("0104001001000").center());
    EXPECT_EQ(f->services.menuItems,
              QStringList({"mnuUnlinkParcel", "mnuChangeParcelType", "mnuCondoCommon", "mnuCondoUnit",
                           "mnuStandardParcel", "Separator4", "mnuGenealogyReport"}));
    EXPECT_EQ(f->services.disabledItems, QStringList({"mnuGenealogyReport"}));

    // The quick report takes the current row's PIN.
    f->grid->SelectParcels({id("0104001001000")});
    // The services trigger this entry while the menu shows, which stands in for the clerk's
    // choice.
    f->services.chooseItem = "mnuGenealogyReport";
    QTest::mouseClick(f->dgCards->viewport(), Qt::RightButton, {}, rectOf("0104001001000").center());
    EXPECT_EQ(f->services.genealogyPin, "0104001001000");

    // No card menu under the special folders, nor below the last row.
    f->services.menuItems.clear();
    f->services.chooseItem.clear();
    f->grid->ToggleGridFilterBar(true);
    // Filtering down to one row leaves free space under it, so a click near the lower edge of the
    // grid hits no row.
    typeFilter("PIN", "0104001001000");
    ASSERT_EQ(f->Rows(), 1);
    QTest::mouseClick(f->dgCards->viewport(), Qt::RightButton, {},
                      QPoint(5, f->dgCards->viewport()->height() - 2));
    EXPECT_TRUE(f->services.menuItems.isEmpty());
    f->Open({CardFolderKey::Unknown});
    f->services.menuItems.clear();
    ASSERT_GT(f->Rows(), 0);
    QTest::mouseClick(f->dgCards->viewport(), Qt::RightButton, {},
                      f->dgCards->visualRect(f->dgCards->model()->index(0, 0)).center());
    EXPECT_TRUE(f->services.menuItems.isEmpty());
}

TEST_P(CardGridTest, MapSelectionListsTheRememberedParcelsOnly)
{
    f->Open({CardFolderKey::MapSelection});
    // An empty list gives an empty folder and a count of 0 in the status bar, not a statement with
    // an empty list of ids.
    EXPECT_EQ(f->Rows(), 0);
    EXPECT_EQ(f->sbrMain->PanelText(1), "Map Selection, 0");

    const long a = id("0104001001000"), b = id("0104001002000");
    // After the two ids comes a piece of SQL. Put into the statement as it stands, it would list
    // far more than two parcels; two rows show that the ids alone are used.
    f->mapSelection.list = QStringLiteral("%1, %2,0) OR (1=1").arg(a).arg(b);
    // Another folder is clicked in between, so that the map folder is entered anew with the
    // changed list.
    f->tree->trvCard_NodeClick(f->tree->Node(CardFolderKey::Root));
    f->Open({CardFolderKey::MapSelection});
    EXPECT_EQ(f->Rows(), 2);
    f->mapSelection.byPin = true;
    // With byPin set the list holds PINs with quotes and commas between them, again followed by a
    // piece of SQL. The two PINs are expected and nothing else.
    f->mapSelection.list = "0104001005000','0104001004000','x') OR ('1'='1";
    f->tree->trvCard_NodeClick(f->tree->Node(CardFolderKey::Root));
    f->Open({CardFolderKey::MapSelection});
    QStringList pins = f->Column("PIN");
    // Sorted, because the test is about which parcels are listed and not about their order.
    pins.sort();
    EXPECT_EQ(pins, QStringList({"0104001004000", "0104001005000"}));
    EXPECT_EQ(f->sbrMain->PanelText(1), "Map Selection, 2");
    EXPECT_TRUE(f->prompter.texts().isEmpty()) << qPrintable(f->prompter.texts().join("\n"));
}

TEST_P(CardGridTest, AFailingStatementKeepsTheRowsAndNamesTheQuery)
{
    f->Open({"A01", "B0104", "C0104001"});
    const int rows = f->Rows();
    // The table name is changed behind the grid's back, so the next folder click builds a
    // statement that must fail.
    f->state.tblParcels = "NOSUCHTABLE";
    f->tree->trvCard_NodeClick(f->tree->Node("C0104002"));
    // The rows of the folder opened before remain, so a failed read does not leave the clerk with
    // an empty grid.
    EXPECT_EQ(f->Rows(), rows);
    ASSERT_FALSE(f->prompter.texts().isEmpty());
    EXPECT_TRUE(f->prompter.texts().last().contains("frmStart.OpenTreeViewFolder"));
    // The message carries the statement along with the place of the error, so that a report from a
    // user shows what was sent to the database.
    EXPECT_TRUE(f->prompter.texts().last().contains("Last Query: SELECT"));
}

TEST_P(CardGridTest, AFolderThatNeedsTheScrollBarShowsItWithItsRows)
{
    // The township lists no rows; the block more than the grid shows.
    f->Open({"A01"});
    // Lets the pending layout of the window settle, so that the bar is hidden for want of rows and
    // not because the window is unfinished. The checks that follow leave this out on purpose.
    QCoreApplication::processEvents();
    QScrollBar *bar = f->dgCards->verticalScrollBar();
    ASSERT_FALSE(bar->isVisible());
    f->Open({"A01", "B0104", "C0104001"});
    // Before the event loop runs again, so that the rows are painted once,
    // in the room the bar leaves them.
    EXPECT_TRUE(bar->isVisible());
    // Qt puts the bar in a container beside the viewport, so the container's place is compared and
    // not the bar's own, which is relative to it. The viewport must already have given up that
    // room.
    EXPECT_LE(f->dgCards->viewport()->geometry().right(), bar->parentWidget()->geometry().left());
    f->Open({"A01"});
    EXPECT_FALSE(bar->isVisible());
}

// A write to some parcels reads again only their rows, through the grid's
// own statement: nothing else of the folder is read, the selection and the
// place stay; thousands of them (a command on a large folder's selection) a
// statement's list of ids at a time. Where a row would leave the grid's rows
// or move in its order, nothing changes and the caller reads the whole grid.
TEST_P(CardGridTest, ParcelsWrittenAreReadAgainAloneUnlessTheyLeaveOrMove)
{
    // A block of 1,500 lots besides the sample's.
    constexpr int Lots = 1500;
    // The recursive part counts from 1 to 1500. Number 1 gives 104009001000 + 1, and with the 0 in
    // front 0104009001001; the last is 0104009002500. The 0 is added as text, because a number
    // would lose it.
    ASSERT_TRUE(f->Exec("INSERT INTO " + f->Table() +
                        " (\"PIN\", \"ACTIVE\", \"PARCELTYPE\") WITH RECURSIVE \"N\"(\"I\") AS (SELECT 1"
                        " UNION ALL SELECT \"I\" + 1 FROM \"N\" WHERE \"I\" < " +
                        QString::number(Lots) +
                        ") SELECT '0' || CAST(104009001000 + \"I\" AS VARCHAR(20)), 'Y', 3"
                        " FROM \"N\""));
    f->Open({"A01", "B0104", "C0104009"});
    ASSERT_EQ(f->Rows(), Lots);
    QList<long> lots;
    for (int r = 0; r < Lots; ++r)
        lots << f->grid->Model().ParcelId(r);
    f->grid->SelectParcels(lots);
    const QString lotSource = f->grid->Model().SourceText();
    // Runs the refresh with a recorder that notes each statement sent, and returns whether the
    // rows could be taken in place. The recorder is removed at once, so that later reads are not
    // added to the list.
    const auto refreshedIds = [&](const QSet<long> &ids, QStringList &statements) {
        statements.clear();
        ProjectSql::SetStatementRecorder(
            [&statements](const QString &sql, const QVariantList &) { statements << sql; });
        const bool inPlace = f->grid->Model().RefreshRows(ids);
        ProjectSql::SetStatementRecorder(nullptr);
        return inPlace;
    };
    const auto lotsWhere = [&](const QString &condition) {
        return "UPDATE " + f->Table() + " SET " + condition + " WHERE \"PIN\" LIKE '0104009%'";
    };
    QStringList lotStatements;
    {
        SCOPED_TRACE("every lot of the block written");
        ASSERT_TRUE(f->Exec(lotsWhere("\"STATUS\" = 'L', \"SUBNAME\" = 'FORCED'")));
        EXPECT_TRUE(refreshedIds(QSet<long>(lots.begin(), lots.end()), lotStatements));
        const QStringList rowReads = lotStatements.filter("RefreshedRows");
        // The division is rounded up, so a last, partly filled list has its own statement: with
        // lists of 1,000 ids, 1,500 lots would take 2.
        EXPECT_EQ(rowReads.size(), (Lots + HeldRow::ChunkSize - 1) / HeldRow::ChunkSize)
            << lotStatements.join("\n").left(2000).toStdString();
        // The grid's whole statement must not be among them, or the refresh would have read the
        // folder again after all.
        EXPECT_FALSE(lotStatements.contains(lotSource));
        EXPECT_EQ(f->Column("STATUS").count("L"), Lots);
        EXPECT_EQ(f->Column("SUBNAME").count("FORCED"), Lots);
        EXPECT_EQ(f->grid->SelectedParcelIds(), lots);
    }
    {
        SCOPED_TRACE("one lot of many left the block");
        ASSERT_TRUE(f->Exec(lotsWhere("\"STATUS\" = NULL")));
        ASSERT_TRUE(f->Exec("UPDATE " + f->Table() +
                            " SET \"PIN\" = '0999999999998' WHERE \"ID\" = " + QString::number(lots.last())));
        // One lot is no longer in the block, so the refresh is refused as a whole. The other lots
        // were read with an empty status, yet the grid still shows L for all of them: no part of
        // the answer may be taken over.
        EXPECT_FALSE(refreshedIds(QSet<long>(lots.begin(), lots.end()), lotStatements));
        EXPECT_EQ(f->Column("STATUS").count("L"), Lots) << "left as it was";
    }
    {
        SCOPED_TRACE("more parcels written than the grid holds rows");
        QSet<long> more(lots.begin(), lots.end());
        // Two parcels of another block make 1,502 ids for a grid of 1,500 rows. The refresh gives
        // up before it sends a statement, since reading the whole grid is then no more work.
        more << id("0104001001000") << id("0104001002000");
        EXPECT_FALSE(refreshedIds(more, lotStatements));
        EXPECT_TRUE(lotStatements.isEmpty()) << lotStatements.join("\n").left(2000).toStdString();
    }

    f->Open({"A01", "B0104", "C0104001"});
    const QStringList pins = f->Column("PIN");
    ASSERT_GE(pins.size(), 4);
    const ParcelGridModel &model = f->grid->Model();
    // The lot whose PIN leaves the folder below.
    const long movedId = id(pins.at(2));
    f->grid->SelectParcels({id(pins.at(0)), id(pins.at(1)), id(pins.at(2))});
    const QString source = model.SourceText();
    const auto set = [&](const QString &pin, const QString &assignment) {
        ASSERT_TRUE(
            f->Exec("UPDATE " + f->Table() + " SET " + assignment + " WHERE \"PIN\" = '" + pin + "'"));
    };
    // The row is found by the parcel's id in the model, so the status is right whatever the view's
    // order or filter.
    const auto statusOf = [&](const QString &pin) {
        return f->state.sqlDialect->VariantToText(model.Value(model.RowOfParcel(id(pin)), "STATUS"));
    };
    const auto refreshed = [&](const QStringList &written, QStringList &statements) {
        QSet<long> ids;
        // The word moved stands for the parcel whose PIN was changed. Its id can no longer be
        // found by the old PIN, so the one taken earlier is used.
        for (const QString &pin : written)
            ids.insert(pin == "moved" ? movedId : id(pin));
        return refreshedIds(ids, statements);
    };
    QStringList statements;
    // Linked by the map: its row alone is read again, the others stay as read.
    set(pins.at(1), "\"STATUS\" = 'L', \"SUBNAME\" = 'LINKED NOW'");
    set(pins.at(3), "\"SUBNAME\" = 'NOT READ'");
    EXPECT_TRUE(refreshed({pins.at(1)}, statements));
    // One parcel needs one statement, and that statement is limited to its id.
    ASSERT_EQ(statements.size(), 1) << statements.join("\n").toStdString();
    EXPECT_TRUE(statements.first().contains("IN (" + QString::number(id(pins.at(1))) + ")"))
        << statements.first().toStdString();
    EXPECT_FALSE(statements.contains(source));
    EXPECT_EQ(statusOf(pins.at(1)), "L");
    EXPECT_EQ(f->Column("SUBNAME").at(1), "LINKED NOW");
    // Another parcel was written as well but not named in the call. It keeps its old text, which
    // shows that the other rows were not read.
    EXPECT_NE(f->Column("SUBNAME").at(3), "NOT READ");
    EXPECT_EQ(f->Column("PIN"), pins);
    EXPECT_EQ(f->grid->SelectedParcelIds(), (QList<long>{id(pins.at(0)), id(pins.at(1)), id(pins.at(2))}));
    // A parcel the folder does not show and that stays out of it: nothing to do.
    EXPECT_TRUE(refreshed({"0111002004000"}, statements));
    EXPECT_EQ(f->Column("PIN"), pins);
    // A parcel whose PIN left the folder, and one whose sort field changed
    // with the grid sorted by it: the grid is left for a whole re-read.
    set(pins.at(2), "\"PIN\" = '0999999999999'");
    EXPECT_FALSE(refreshed({"moved"}, statements));
    EXPECT_GE(model.RowOfParcel(movedId), 0) << "left as it was";
    // The PIN is put back, so that the sorted read that follows lists the parcel in this folder
    // again.
    ASSERT_TRUE(f->Exec("UPDATE " + f->Table() + " SET \"PIN\" = '" + pins.at(2) +
                        "' WHERE \"ID\" = " + QString::number(movedId)));
    f->grid->dgCards_HeadClick(f->ColumnOf("SUBNAME"));
    set(pins.at(0), "\"SUBNAME\" = 'ZZZ LAST NOW'");
    // The new text would move the parcel to another place in the sorted grid. Changing the value
    // where it stands would leave the rows out of order, so the refresh is refused and the old
    // text stays.
    EXPECT_FALSE(refreshed({pins.at(0)}, statements));
    EXPECT_NE(f->Column("SUBNAME").contains("ZZZ LAST NOW"), true);
}

// The grid's statement run again: where it gives the same parcels in the
// same order, the rows are taken in place (no reset; the changed rows alone
// told changed; the selection and the current row stand, and a row the
// filter no longer lets through leaves it); where a row came, went or moved,
// the rows are loaded anew. Either way the grid holds what the statement
// gives.
// The register may hold two parcels of one PIN: the folder lists them in
// the order of their ids on every read, whichever of them the database
// stored last.
TEST_P(CardGridTest, ParcelsOfOnePinStandInTheOrderOfTheirIds)
{
    const QString pin = "0104001099000";
    for (const char *name : {"first written", "second"})
        ASSERT_TRUE(f->Exec("INSERT INTO " + f->Table() + " (\"PIN\", \"SUBNAME\", \"ACTIVE\") VALUES ('" +
                            pin + "', '" + name + "', 'Y')"));
    // The first written again: stored after the second.
    ASSERT_TRUE(
        f->Exec("UPDATE " + f->Table() + " SET \"SUBNAME\" = 'first' WHERE \"SUBNAME\" = 'first written'"));
    f->Open({"A01", "B0104", "C0104001"});
    // Picks the names of the parcels with the doubled PIN in the order shown, so the other rows of
    // the block do not matter.
    const auto ofThePin = [&] {
        const QStringList pins = f->Column("PIN"), names = f->Column("SUBNAME");
        QStringList shown;
        for (int r = 0; r < pins.size(); ++r)
            if (pins[r] == pin)
                shown << names[r];
        return shown;
    };
    EXPECT_EQ(ofThePin(), QStringList({"first", "second"}));
    f->grid->ReloadRows(f->grid->Model().SourceText());
    EXPECT_EQ(ofThePin(), QStringList({"first", "second"}));
}

// The Unknown folder lists its parcels in the order of their ids, unsorted
// or among rows of equal value under a heading sort, whichever of them the
// database stored last.
TEST_P(CardGridTest, UnknownFolderParcelsStandInTheOrderOfTheirIds)
{
    // The PIN 99 is too short to place a parcel in a township, section and block, so both parcels
    // belong to the Unknown folder. The one inserted first has the lower id.
    for (const char *name : {"first written", "second"})
        ASSERT_TRUE(f->Exec("INSERT INTO " + f->Table() +
                            " (\"PIN\", \"SUBNAME\", \"ACTIVE\") VALUES ('99', '" + name + "', 'Y')"));
    ASSERT_TRUE(
        f->Exec("UPDATE " + f->Table() + " SET \"SUBNAME\" = 'first' WHERE \"SUBNAME\" = 'first written'"));
    const auto ours = [&] {
        const QStringList pins = f->Column("PIN"), names = f->Column("SUBNAME");
        QStringList shown;
        for (int r = 0; r < pins.size(); ++r)
            if (pins[r] == "99")
                shown << names[r];
        return shown;
    };
    f->Open({CardFolderKey::Unknown});
    EXPECT_EQ(ours(), QStringList({"first", "second"})) << "unsorted";
    f->grid->ReloadRows(f->grid->Model().SourceText());
    EXPECT_EQ(ours(), QStringList({"first", "second"})) << "read again";
    // Both parcels have Y in this column, so the sort alone cannot tell them apart. The id
    // decides, and it does so upwards even when the column is sorted down; turning the whole order
    // round would swap the two.
    f->grid->dgCards_HeadClick(f->ColumnOf("ACTIVE"));
    EXPECT_EQ(ours(), QStringList({"first", "second"})) << "sorted up";
    f->grid->dgCards_HeadClick(f->ColumnOf("ACTIVE"));
    EXPECT_EQ(ours(), QStringList({"first", "second"})) << "sorted down";
}

TEST_P(CardGridTest, TheGridsStatementReadAgainTakesItsRowsInPlaceWhereItsParcelsStay)
{
    f->Open({"A01", "B0104", "C0104001"});
    const QStringList pins = f->Column("PIN");
    ASSERT_GE(pins.size(), 6);
    ParcelGridModel &model = f->grid->Model();
    const QString source = model.SourceText();
    // Two parcels with one between them, so the selection is made of two separate ranges. The
    // current row is put on the second of them.
    const QList<long> selected{id(pins.at(1)), id(pins.at(3))};
    f->grid->SelectParcels(selected);
    const QModelIndex current = f->dgCards->model()->index(3, 0);
    // NoUpdate moves the current row without touching the selection.
    f->dgCards->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    int resets = 0;
    QList<std::pair<int, int>> changed;
    // Three signals tell the ways of taking new rows apart: a reset for rows loaded anew, a data
    // change for rows changed in place, and further down a layout change for rows that moved.
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(&model, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex &from, const QModelIndex &to, const QList<int> &roles) {
                         // Changes that name the picture role are left out, so that new history
                         // pictures are not taken for changed rows.
                         if (!roles.contains(Qt::DecorationRole))
                             changed << std::pair{from.row(), to.row()};
                     });
    const auto set = [&](const QString &pin, const QString &assignment) {
        ASSERT_TRUE(
            f->Exec("UPDATE " + f->Table() + " SET " + assignment + " WHERE \"PIN\" = '" + pin + "'"));
    };
    QStringList statements;
    // Both lists are emptied before each read, while the number of resets runs on through the
    // whole test.
    const auto readAgain = [&] {
        statements.clear();
        changed.clear();
        ProjectSql::SetStatementRecorder(
            [&statements](const QString &sql, const QVariantList &) { statements << sql; });
        f->grid->ReloadRows(source);
        ProjectSql::SetStatementRecorder(nullptr);
    };
    // Nothing changed: no row told changed, one statement of the grid.
    readAgain();
    EXPECT_EQ(resets, 0);
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_EQ(statements.count(source), 1) << statements.join("\n").toStdString();
    // Two rows changed by another writer, one of them selected.
    set(pins.at(3), "\"SUBNAME\" = 'CHANGED ELSEWHERE'");
    set(pins.at(5), "\"STATUS\" = 'B', \"SUBNAME\" = NULL");
    readAgain();
    EXPECT_EQ(resets, 0);
    // Rows 3 and 5 are told as two ranges of one row each. A single range from 3 to 5 would tell
    // the view that row 4 had changed as well.
    EXPECT_EQ(changed, (QList<std::pair<int, int>>{{3, 3}, {5, 5}}));
    EXPECT_EQ(f->Column("SUBNAME").at(3), "CHANGED ELSEWHERE");
    EXPECT_EQ(f->Column("STATUS").at(5), "B");
    EXPECT_EQ(f->grid->SelectedParcelIds(), selected);
    EXPECT_EQ(f->dgCards->currentIndex().row(), 3);
    // The filter lets the changed row through no longer: it leaves the view.
    const QString statusOf3 = f->Column("STATUS").at(3);
    set(pins.at(3), "\"SUBNAME\" = 'FILTERED OUT'");
    // The database already holds the new text, but the grid still has CHANGED ELSEWHERE, so the
    // row passes this filter until the next read.
    typeFilter("SUBNAME", "CHANGED");
    ASSERT_EQ(f->Column("PIN"), QStringList{pins.at(3)});
    readAgain();
    EXPECT_EQ(resets, 0);
    EXPECT_TRUE(f->Column("PIN").isEmpty());
    typeFilter("SUBNAME", "");
    EXPECT_EQ(f->Column("SUBNAME").at(3), "FILTERED OUT");
    EXPECT_EQ(f->Column("STATUS").at(3), statusOf3);
    // A parcel deleted before the current one: the rows are told moved, not
    // loaded anew, and the view keeps the selection and the current row on
    // their parcels.
    f->grid->SelectParcels(selected);
    f->dgCards->selectionModel()->setCurrentIndex(f->dgCards->model()->index(3, 0),
                                                  QItemSelectionModel::NoUpdate);
    ASSERT_TRUE(f->Exec("DELETE FROM " + f->Table() + " WHERE \"PIN\" = '" + pins.at(2) + "'"));
    int moves = 0;
    QObject::connect(&model, &QAbstractItemModel::layoutChanged, [&] { ++moves; });
    readAgain();
    EXPECT_EQ(resets, 0);
    // One layout change is told for the read, although rows went and others moved up.
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(statements.count(source), 1) << statements.join("\n").toStdString();
    QStringList left = pins;
    left.removeAt(2);
    EXPECT_EQ(f->Column("PIN"), left);
    EXPECT_EQ(f->grid->SelectedParcelIds(), selected);
    // The parcel was on row 3. With row 2 deleted it is on row 2, and the current row has gone
    // with it.
    EXPECT_EQ(f->dgCards->currentIndex().row(), 2);
    // Two selected parcels trade rows (one renumbered past the other): each
    // keeps its selection, and the current row follows its parcel.
    const QString renumbered = pins.at(3).chopped(1) + "1";
    set(pins.at(1), "\"PIN\" = '" + renumbered + "'");
    readAgain();
    EXPECT_EQ(resets, 0);
    // The count runs on from the deletion above, so 2 means one more layout change.
    EXPECT_EQ(moves, 2);
    EXPECT_EQ(f->Column("PIN").mid(0, 3), (QStringList{pins.at(0), pins.at(3), renumbered}));
    EXPECT_EQ(f->grid->SelectedParcelIds(), selected);
    EXPECT_EQ(f->dgCards->currentIndex().row(), 1);
    // Another statement's fields: the rows are loaded anew.
    f->grid->ReloadRows(FolderStatements(f->state).NoRows());
    EXPECT_EQ(resets, 1);
}

// A re-read whose rows came, went or moved tells the view which rows moved,
// so Qt keeps its own place on the clerk's parcels: the Shift anchor (a
// Shift-click or Shift+arrow after the re-read runs from where the clerk
// began the range), the uncommitted Shift range (the next Shift-click
// replaces it), the Ctrl-clicked parcels outside it, and the current row. A
// parcel another writer added is selected only where the clerk's next range
// spans it. Checked on a plain QTableView over the grid's own model and
// filter.
TEST_P(CardGridTest, AReReadKeepsQtsOwnAnchorRangeAndCurrentRowOnTheParcels)
{
    const auto lot = [](int n) { return "0104001" + QString("%1").arg(n, 3, 10, QChar('0')) + "000"; };
    // One action of the clerk: a click on a lot, or a key when the lot is 0. The modifiers hold
    // for both.
    struct Step {
        int lot = 0; // a click on the lot's row, else a key
        Qt::KeyboardModifiers modifiers = {};
        Qt::Key key = Qt::Key_unknown;
    };
    const auto click = [](int n, Qt::KeyboardModifiers m = {}) { return Step{n, m}; };
    const auto shift = [](Qt::Key k) { return Step{0, Qt::ShiftModifier, k}; };
    // By their PINs the first stands between lots 2 and 3, above all the clicked lots, and the
    // second between lots 6 and 7, inside the ranges.
    const QString added = "0104001002500", inside = "0104001006500";
    // Each case acts, lets another writer add or delete a parcel, reads again and acts once more.
    // If the anchor were kept by row, a lot deleted above would shift it by one: after 5 and Shift
    // 9, a Shift click on 7 would select 6 and 7 instead of 5 to 7.
    const struct {
        const char *name;
        QList<Step> before, after;
        QString adds; // a parcel another writer adds
        int deletes;  // a lot another writer deletes (0: none)
        QStringList selected;
        QString current;
    } cases[] = {
        {"Shift-click shrinks the range after a parcel added above",
         {click(5), click(9, Qt::ShiftModifier)},
         {click(7, Qt::ShiftModifier)},
         added,
         0,
         {lot(5), lot(6), lot(7)},
         lot(7)},
        {"Shift-click shrinks the range after a lot deleted above",
         {click(5), click(9, Qt::ShiftModifier)},
         {click(7, Qt::ShiftModifier)},
         {},
         2,
         {lot(5), lot(6), lot(7)},
         lot(7)},
        {"Shift+Up after a lot deleted above",
         {click(5), shift(Qt::Key_Down), shift(Qt::Key_Down), shift(Qt::Key_Down)},
         {shift(Qt::Key_Up)},
         {},
         3,
         {lot(5), lot(6), lot(7)},
         lot(7)},
        {"Shift+Down after a parcel added above",
         {click(5), shift(Qt::Key_Down), shift(Qt::Key_Down), shift(Qt::Key_Down)},
         {shift(Qt::Key_Down)},
         added,
         0,
         {lot(5), lot(6), lot(7), lot(8), lot(9)},
         lot(9)},
        {"a Ctrl-clicked lot stays through a later Shift range",
         {click(5), click(9, Qt::ControlModifier)},
         {click(12, Qt::ShiftModifier)},
         added,
         0,
         {lot(5), lot(9), lot(10), lot(11), lot(12)},
         lot(12)},
        {"a parcel added inside the range stays out of it",
         {click(5), click(8, Qt::ShiftModifier)},
         {},
         inside,
         0,
         {lot(5), lot(6), lot(7), lot(8)},
         lot(8)},
        {"a parcel added inside joins a range that spans it",
         {click(5), click(9, Qt::ShiftModifier)},
         {click(7, Qt::ShiftModifier)},
         inside,
         0,
         {lot(5), lot(6), inside, lot(7)},
         lot(7)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        f->Open({"A01", "B0104", "C0104001"});
        const auto take = [&](const Step &s) {
            if (s.lot == 0) {
                QTest::keyClick(f->dgCards, s.key, s.modifiers);
                return;
            }
            const int r = row(lot(s.lot));
            ASSERT_GE(r, 0) << lot(s.lot).toStdString();
            // A click outside the viewport would reach no row, so the lot is brought into view
            // first and its rectangle is taken afterwards.
            f->dgCards->scrollTo(f->dgCards->model()->index(r, 0));
            QTest::mouseClick(f->dgCards->viewport(), Qt::LeftButton, s.modifiers,
                              rectOf(lot(s.lot)).center());
        };
        for (const Step &s : c.before)
            take(s);
        // An assertion inside the function above ends that function alone. This stops the test
        // itself, so that it does not go on with steps that were not taken.
        ASSERT_FALSE(HasFatalFailure());
        if (!c.adds.isEmpty()) {
            ASSERT_TRUE(f->Exec("INSERT INTO " + f->Table() +
                                " (\"PIN\", \"ACTIVE\", \"PARCELTYPE\", \"STATUS\") VALUES ('" + c.adds +
                                "', 'Y', 3, NULL)"));
        }
        if (c.deletes != 0) {
            ASSERT_TRUE(f->Exec("DELETE FROM " + f->Table() + " WHERE \"PIN\" = '" + lot(c.deletes) + "'"));
        }
        int resets = 0;
        // The counter belongs to this pass of the loop, so the connection is cut after the read,
        // before the counter is gone.
        const QMetaObject::Connection counted =
            QObject::connect(&f->grid->Model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
        f->grid->ReloadRows(f->grid->Model().SourceText());
        QObject::disconnect(counted);
        EXPECT_EQ(resets, 0);
        for (const Step &s : c.after)
            take(s);
        ASSERT_FALSE(HasFatalFailure());
        QStringList selected;
        // The ids are turned back into PINs through the rows shown, which makes a failure
        // readable. Sorting then makes the list independent of the order of the clicks.
        for (long parcel : f->grid->SelectedParcelIds())
            for (const QString &pin : f->Column("PIN"))
                if (id(pin) == parcel)
                    selected << pin;
        selected.sort();
        EXPECT_EQ(selected, c.selected);
        // With no current row the index is -1, for which value() gives an empty text; the case
        // then fails in the comparison and not with a crash.
        EXPECT_EQ(f->Column("PIN").value(f->dgCards->currentIndex().row()), c.current);
        // The added parcels are removed for the next case. Lots 2 and 3 stay deleted once their
        // cases have run, and the later cases do not click them.
        f->Exec("DELETE FROM " + f->Table() + " WHERE \"PIN\" IN ('" + added + "', '" + inside + "')");
    }
}

// Parcels selected by id make one range of each run of neighbouring rows, and
// the selected ids are read back in the order they were selected.
TEST_P(CardGridTest, ParcelsSelectedByIdMakeOneRangeOfEachRunOfRows)
{
    f->Open({"A01", "B0104", "C0104001"});
    const QStringList pins = f->Column("PIN");
    ASSERT_GE(pins.size(), 5);
    QList<long> ids;
    // The ids are listed from the last row up to the first, without row 2. That leaves two runs,
    // rows 0 and 1 and the rows from 3 on, and so two ranges, while the ids come back in this
    // reversed order.
    for (int r = pins.size() - 1; r >= 0; --r)
        if (r != 2)
            ids << id(pins.at(r));
    f->grid->SelectParcels(ids);
    EXPECT_EQ(f->dgCards->selectionModel()->selection().size(), 2);
    EXPECT_EQ(f->grid->SelectedParcelIds(), ids);
    f->grid->SelectParcels({id(pins.at(1)), id(pins.at(0))});
    // Two neighbouring rows named in reverse still make one range, so the ranges follow the rows
    // and the order of the ids is kept apart from them.
    EXPECT_EQ(f->dgCards->selectionModel()->selection().size(), 1);
    EXPECT_EQ(f->grid->SelectedParcelIds(), (QList<long>{id(pins.at(1)), id(pins.at(0))}));
}

// Runs each test once on SQLite and once on PostgreSQL, with the name of the database added to
// that of the test. Where no PostgreSQL server answers, the second run is skipped in SetUp.
INSTANTIATE_TEST_SUITE_P(Backends, CardGridTest,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                         CardBackendName);

} // namespace
