/*
 * Builds a main window over a new sample project and puts a separate tree and grid on that
 * window's own controls, so that tests can drive them by clicks and read back what is shown. The
 * constructor works in stages and returns early with a problem text when one fails; the fixture
 * counts as ready once the last stage is done. The tree and the grid share the program state, the
 * services and the map selection, and are linked to each other after both exist. Model testers
 * hang on the grid's model and filter proxy, so they are renewed whenever the grid is.
 */
#include "CardFixture.h"

#include "NullServices.h"
#include "platform/pin/PinGlyph.h"
#include "platform/pin/PinGlyphs.h"
#include "platform/db/SqlDialect.h"
#include "base/grid/GridFilterProxy.h"
#include "base/state/TableNames.h"

#include <QAction>
#include <QMenu>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// With these three calls doing nothing, the window's own browser neither fills nor styles the
// controls that the fixture's tree and grid use.
class NoParcelBrowser : public NullParcelServices {
public:
    void InitCardTree() override {}
    void CreateRecordStyles() override {}
    void UpdateGridSelection() override {}
};

} // namespace

void RecordingServices::ShowPopup(frmMenus &menu, const QPoint &)
{
    menuItems = menu.VisibleItems();
    menuCaptions.clear();
    disabledItems.clear();
    checkedItems.clear();
    for (const QString &name : menuItems) {
        QAction *a = menu.Item(name);
        // Separators give no caption, so menuCaptions can be shorter than menuItems, and the two
        // lists do not match by index after the first separator.
        if (!a->isSeparator())
            menuCaptions << a->text();
        if (!a->isEnabled())
            disabledItems << name;
        if (a->isChecked())
            checkedItems << name;
    }
    // The command runs after the lists are taken, so they show the menu as it was offered, not as
    // the command leaves it.
    if (!chooseItem.isEmpty())
        menu.Item(chooseItem)->trigger();
}

CardFixture::CardFixture(SampleBackend backend)
{
    sample = SampleProject::Create(backend);
    if (!sample->IsValid()) {
        // CardBackendTest::SetUp compares with this exact word to skip a test instead of failing
        // it.
        m_problem = sample->Skipped() ? QStringLiteral("skipped") : sample->Error();
        return;
    }
    state.prompter = &prompter;
    state.productTitle = QStringLiteral("Marrowby Administrator");
    state.productVersion = QStringLiteral("4.2.0");
    state.sqlDialect = std::make_unique<SqlDialect>();
    state.adoConnection = sample->ConnectionName();
    QString error;
    state.databaseType = state.sqlDialect->GetDatabaseType(state.adoConnection, error);
    TableNames::SetDefaultNames(state);
    // Set after the default names, so that the sample's own table name is the one that stands.
    state.tblParcels = sample->Table(QStringLiteral("PARCELS"));
    state.county = QStringLiteral("Sample County");
    state.stateCode = QStringLiteral("OR");
    state.initialGranularity = QStringLiteral("A");
    state.maxGranularity = QStringLiteral("C");
    state.parcelGlyph = QStringLiteral("D");
    state.showHistoryColumn = true;
    state.showLinkedViewColumn = false;
    state.pinGlyphs = std::make_shared<PinGlyphs>();
    {
        QSqlQuery format(sample->Database());
        if (!format.exec("SELECT \"VBVariableValue\" FROM " +
                         state.sqlDialect->QuoteIdentifier(state.databaseType, sample->Table("Setup")) +
                         " WHERE \"VBVariableName\" = 'PINGLYPHDATABASE'") ||
            !format.next()) {
            m_problem = QStringLiteral("the sample has no PIN format");
            return;
        }
        state.pinGlyphs->Add(QStringLiteral("Database"), QStringLiteral("Database"))
            .DeSerialize(format.value(0).toString(), QStringLiteral("~"));
    }

    // The fixture's own tree and grid work on the window's controls.
    MainWindowServices windowServices;
    windowServices.parcels = std::make_unique<NoParcelBrowser>();
    window = std::make_unique<frmStart>(state, std::move(windowServices));
    trvCard = window->findChild<QTreeWidget *>(QStringLiteral("trvCard"));
    dgCards = window->findChild<QTableView *>(QStringLiteral("dgCards"));
    sbrMain = window->findChild<MainStatusBar *>(QStringLiteral("sbrMain"));
    if (!trvCard || !dgCards || !sbrMain) {
        m_problem = QStringLiteral("the main window lacks trvCard, dgCards or sbrMain");
        return;
    }
    tree = std::make_unique<CardTree>(state, *trvCard, services, mapSelection);
    grid = std::make_unique<CardGrid>(state, *dgCards, services, mapSelection);
    tree->SetGrid(grid.get());
    // The function looks the tree up when it is called, so it gives the node selected at that
    // moment.
    grid->SetTree([this] { return tree->SelectedNode(); });
    grid->SetStatusBar(&window->Chrome());
    testModels();
    window->resize(1200, 800);
    window->show();
    m_ready = true;
}

CardFixture::~CardFixture()
{
    // Each object goes before what it refers to: the testers before the grid's models, the grid
    // and the tree before the window that owns their controls.
    proxyTester.reset();
    modelTester.reset();
    grid.reset();
    tree.reset();
    window.reset();
}

void CardFixture::ReplaceGrid(CardServices &gridServices, const QList<ParcelGridColumn> &columns)
{
    proxyTester.reset();
    modelTester.reset();
    // The old grid is destroyed first; assigning the new one alone would build it while the old
    // one still worked on dgCards.
    grid.reset();
    grid = std::make_unique<CardGrid>(state, *dgCards, gridServices, mapSelection);
    grid->SetColumns(columns);
    testModels();
    grid->SetTree([this] { return tree->SelectedNode(); });
    // The tree was last given the old grid, which is gone by now, so it needs the new one before
    // the next folder click.
    tree->SetGrid(grid.get());
}

void CardFixture::testModels()
{
    using Mode = QAbstractItemModelTester::FailureReportingMode;
    // In fatal mode an inconsistent model ends the test program at the change that caused it.
    modelTester = std::make_unique<QAbstractItemModelTester>(&grid->Model(), Mode::Fatal);
    proxyTester = std::make_unique<QAbstractItemModelTester>(&grid->Proxy(), Mode::Fatal);
}

bool CardFixture::Exec(const QString &sql)
{
    QSqlQuery query(sample->Database());
    if (!query.exec(sql)) {
        m_problem = query.lastError().text();
        return false;
    }
    return true;
}

QString CardFixture::Table() const
{
    return state.sqlDialect->QuoteIdentifier(state.databaseType, state.tblParcels);
}

QTreeWidgetItem *CardFixture::Open(const QStringList &keys)
{
    QTreeWidgetItem *node = nullptr;
    for (const QString &key : keys) {
        // A key is looked up after the folder before it was expanded, so nodes made by the
        // expanding are found too.
        node = tree->Node(key);
        if (!node)
            return nullptr;
        if (key != keys.last())
            node->setExpanded(true);
    }
    trvCard->setCurrentItem(node);
    tree->trvCard_NodeClick(node);
    return node;
}

QStringList CardFixture::Children(const QTreeWidgetItem *node)
{
    QStringList captions;
    for (int i = 0; node && i < node->childCount(); ++i)
        captions << node->child(i)->text(0);
    return captions;
}

// Gives the first column whose field matches in any letter case, or -1 when there is none.
int CardFixture::ColumnOf(const QString &dataField) const
{
    const auto &columns = grid->Model().Columns();
    for (int c = 0; c < columns.size(); ++c)
        if (columns[c].dataField.compare(dataField, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// A field without a column gives one empty text for each row shown, because an index with column
// -1 is invalid and holds no data.
QStringList CardFixture::Column(const QString &dataField) const
{
    QStringList values;
    const int column = ColumnOf(dataField);
    for (int r = 0; r < dgCards->model()->rowCount(); ++r)
        values << dgCards->model()->index(r, column).data().toString();
    return values;
}

// Counts the rows the filter lets through; the count of the rows read is that of the grid's
// Model().
int CardFixture::Rows() const
{
    return dgCards->model()->rowCount();
}
