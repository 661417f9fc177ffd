// Children drawn on the map in the state-specific workflow ("NM"): the Add
// Selected button asks the in-process listener for its drawn parcels, the
// reply dispatch hands them to the create-task page, and they join the grid
// with PINs free in the register and in the grid; once the task is written
// the features are linked to the new parcels.

#include "ListenerHarness.h"
#include "NullServices.h"
#include "base/sql/ProjectSql.h"
#include "TaskEditFixture.h"

#include "base/services/MainChrome.h"
#include "app/MapLinkWiring.h"
#include "maplink/MapLinkService.h"
#include "taskedit/page/TaskEditorPage.h"
#include "platform/ui/TypedDateEdit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimeEdit>

namespace {

const QString Parent = "0104001001000";

class GeoParcels : public TaskEditFixture {
protected:
    void SetUp() override
    {
        TaskEditFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        state.stateCode = "NM";
        state.pointClassKind = 1;
        state.pointClassCode = 12;
        // A plain Add Selected button (a drop-down button ignores clicks on its face).
        state.incrementRegions.clear();
        TaskEditorPage::Controls c;
        c.cboCtTaskTypes = new QComboBox(&frame);
        c.cboCtTaskMode = new QComboBox(&frame);
        c.cboCtSelectTask = new QComboBox(&frame);
        c.cboAttachmentTypes = new QComboBox(&frame);
        c.grdCtParcels = new QTableView(&frame);
        c.txtCtStartFrom = new QLineEdit(&frame);
        c.cmdCtAddNewChild = new QPushButton("Add Selected", &frame);
        c.cmdCtAddNewChild->setObjectName("cmdCtAddNewChild");
        c.txtCtDate = new TypedDateEdit(&frame);
        c.txtCtTime = new QTimeEdit(&frame);
        c.cboCtParcelType = new QComboBox(&frame);
        for (const auto &[name, code] :
             {std::pair{"Standard", 3}, {"Common", 1}, {"Single", 2}, {"Multi", 4}})
            c.cboCtParcelType->addItem(name, code);
        c.txtCtAddChildren = new QSpinBox(&frame);
        c.txtCtAddChildren->setRange(1, 9);
        controls = c;
        page = std::make_unique<TaskEditorPage>(
            state, c, ServicePeers{.parcels = &parcelBrowser(), .mapLink = link}, TaskEditor::Hooks());
        link = std::make_unique<MapLinkService>(state, chrome, ServicePeers{.taskEditing = page.get()});
        MapLinkWiring::Connect(link->News(), chrome, ServicePeers{.taskEditing = page.get()});
        page->Editor().GeoParcels().SetGeoLinkPause(0);

        ASSERT_TRUE(page->GetTaskTypes());
        page->BuildCreateTaskGrid(state.parcelFields.get());
        page->BuildCreateTaskTab();
        ASSERT_GE(state.ctGridCols.FeatureOID, 0);
        selected = {Parent};
        page->BindTaskEditorGrid();
        c.cboCtTaskMode->setCurrentIndex(0);
        c.cboCtTaskTypes->setCurrentIndex(page->Editor().Types().IndexOfText("Split"));
        const clsTaskType *chosen = nullptr;
        page->Editor().Grid().ctAddChildHeader(rows(), chosen);
        ASSERT_EQ(roles(), (QStringList{"P", "ROLE"}));
    }

    void draw(const QList<DrawnParcel> &parcels) { harness->Map().drawn = parcels; }
    QString pinAt(int row) { return cell(row, state.ctGridCols.Pin); }
    bool stored(const QString &pin)
    {
        QSqlQuery q(sample->Database());
        q.prepare("SELECT COUNT(*) FROM " + table("PARCELS") + " WHERE \"PIN\" = ?");
        q.addBindValue(pin);
        return q.exec() && q.next() && q.value(0).toInt() > 0;
    }
    // The new rows added by one call, from the first row after `before`.
    QStringList pinsFrom(int before)
    {
        QStringList out;
        for (int r = before; r < rows().Count(); ++r)
            out << pinAt(r);
        return out;
    }
    void addDrawn(long typeId, const QString &items, int floors = 1)
    {
        controls.cboCtParcelType->setCurrentIndex(controls.cboCtParcelType->findData(int(typeId)));
        controls.txtCtAddChildren->setValue(floors);
        page->ctAddNewGeoParcelsToGrid(nullptr, items);
    }
    GridArray &rows() { return page->Editor().Grid().Rows(); }
    QString cell(int row, long column) { return page->Editor().Grid().Text(row, column); }
    QStringList roles()
    {
        QStringList out;
        for (int r = 0; r < rows().Count(); ++r)
            out << cell(r, state.ctGridCols.Role);
        return out;
    }

    ListenerHarness harness;
    NullMainChrome chrome;
    QWidget frame;
    TaskEditorPage::Controls controls;
    std::unique_ptr<TaskEditorPage> page;
    std::unique_ptr<MapLinkService> link;
};

TEST_F(GeoParcels, TheDrawnParcelsJoinTheGridThroughTheReplyWithFreePins)
{
    draw({{Parent, 501, 7},            // stored: counted up to a free number
          {"0104001950000", 502, 7},   // free: as drawn
          {"0104001950000", 503, 8},   // free in the register, but the grid holds it now
          {"0104001960000", 502, 7}}); // a feature already in the grid
    controls.cmdCtAddNewChild->click();

    const QStringList log = harness.Heard();
    ASSERT_GE(log.size(), 3);
    EXPECT_EQ(log.mid(log.size() - 2), (QStringList{"VERIFYEDITSTATE", "BUILDGEOPARCELS"}));
    ASSERT_EQ(roles(), (QStringList{"P", "ROLE", "C", "C", "C"}));
    const QStringList pins = pinsFrom(2);
    EXPECT_EQ(pins[1], "0104001950000");
    for (int i : {0, 2}) {
        // Counted in the block segment, the rest as drawn.
        const QString drawn = i == 0 ? Parent : QString("0104001950000");
        EXPECT_NE(pins[i], drawn);
        EXPECT_EQ(pins[i].left(4), drawn.left(4));
        EXPECT_EQ(pins[i].mid(7), drawn.mid(7));
    }
    EXPECT_EQ(QSet<QString>(pins.begin(), pins.end()).size(), 3) << pins.join(",").toStdString();
    for (const QString &pin : pins)
        EXPECT_FALSE(stored(pin)) << pin.toStdString();

    const CtGridCols &cols = state.ctGridCols;
    // A split clones its parent into the new rows; each keeps its feature.
    const QStringList features{"501", "502", "503"};
    for (int i = 0; i < 3; ++i) {
        const int r = 2 + i;
        EXPECT_EQ(cell(r, cols.FeatureOID), features[i]);
        EXPECT_EQ(cell(r, cols.EsriParcelType), cell(0, cols.EsriParcelType));
        EXPECT_EQ(cell(r, cols.Status), "B");
        EXPECT_EQ(cell(r, cols.ParcelType), "3");
        EXPECT_EQ(cell(r, cols.Transaction), id(state.addTransTypeID));
        EXPECT_EQ(cell(r, cols.Legal), "LOT 1 BLOCK 1 ASPEN HEIGHTS");
        EXPECT_EQ(cell(r, cols.Active), "Y");
        EXPECT_EQ(rows().Value(r, cols.ActiveDate).toDate(), QDate::currentDate());
        EXPECT_EQ(cell(r, cols.SubName), "ASPEN HEIGHTS");
    }
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();

    // The task written: the features are linked to the new parcels.
    for (int i = 0; i < 3; ++i)
        rows().SetValue(2 + i, cols.ParcelID, 9001 + i);
    rows().SetValue(3, cols.FeatureOID, QString()); // a row without a feature
    harness->ClearLog();
    ASSERT_TRUE(link->IsConnected());
    page->ctAddGeoParcelLinks(rows());
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(harness.Heard(), QStringList{"CTGEOLINK|501,9001,503,9003|12|-1"});
    EXPECT_TRUE(harness->Map().IsLinked(9001));
    EXPECT_TRUE(harness->Map().IsLinked(9003));
    EXPECT_EQ(harness->Map().drawn.size(), 2) << "feature 502 stays unlinked";
}

// A later reply fills its own children only: what the clerk typed into a
// child drawn before stays.
TEST_F(GeoParcels, ALaterReplyLeavesTheChildrenDrawnBeforeAsTheClerkTypedThem)
{
    addDrawn(3, "0104001950000|701|7");
    ASSERT_EQ(roles(), (QStringList{"P", "ROLE", "C"}));
    const long acres = state.ctGridCols.Acreage;
    ASSERT_GE(acres, 0);
    QAbstractItemModel *model = controls.grdCtParcels->model();
    ASSERT_TRUE(model->setData(model->index(2, int(acres)), "2.5"));
    addDrawn(3, "0104001951000|702|7");
    ASSERT_EQ(roles(), (QStringList{"P", "ROLE", "C", "C"}));
    EXPECT_EQ(cell(2, acres), "2.5");
    EXPECT_EQ(cell(3, acres), cell(0, acres)) << "the new child is the parent's clone";
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
}

TEST_F(GeoParcels, TheParcelTypeComposesThePin)
{
    struct Case {
        long typeId;
        int floors;
        QStringList expected;
        bool floorMessage;
    };
    const Case cases[] = {
        {1, 1, {"0104001CA0000"}, false},
        {2, 1, {"0104001CS0000"}, false},
        {4, 3, {"0104001CM0001", "0104001CM0002", "0104001CM0003"}, false},
        {4, 3, {"0104001CM0004", "0104001CM0005", "0104001CM0006"}, false}, // after the grid's floors
        {4, 5, {"0104001CM0007", "0104001CM0008", "0104001CM0009"}, true},
    };
    int feature = 600;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typeId);
        prompter.clear();
        const int before = rows().Count();
        addDrawn(c.typeId, "0104001950000|" + QString::number(++feature) + "|7", c.floors);
        EXPECT_EQ(pinsFrom(before), c.expected);
        EXPECT_EQ(cell(before, state.ctGridCols.ParcelType), QString::number(c.typeId));
        const QStringList floorBoxes = c.floorMessage
                                           ? QStringList{"The parcel may only have a maximum of nine floors."}
                                           : QStringList{};
        EXPECT_EQ(prompter.texts(), floorBoxes);
    }
    // The same feature again: Multi adds floors, other types add nothing.
    const int before = rows().Count();
    addDrawn(1, "0104001950000|601|7");
    EXPECT_EQ(rows().Count(), before);
}

// Hundreds of drawn parcels that all need counting up: the register is asked
// once for the numbers of their range, and the items without a free number
// are named in one message.
TEST_F(GeoParcels, ManyDrawnParcelsAskTheRegisterOnceAndLeftOutItemsShareOneMessage)
{
    QStringList items;
    for (int i = 0; i < 400; ++i)
        items << Parent + "|" + QString::number(1000 + i) + "|7";
    // Not a PIN of the format: free once, then taken with nothing to count.
    for (int i = 0; i < 3; ++i)
        items << "X|" + QString::number(2000 + i) + "|7";
    int statements = 0;
    ProjectSql::SetStatementHook([&](const QString &) { ++statements; });
    const int before = rows().Count();
    addDrawn(3, items.join(","));
    ProjectSql::SetStatementHook(nullptr);

    const QStringList pins = pinsFrom(before);
    ASSERT_EQ(pins.size(), 401);
    EXPECT_EQ(QSet<QString>(pins.begin(), pins.end()).size(), 401);
    for (const QString &pin : pins.mid(0, 400)) {
        EXPECT_EQ(pin.left(4) + pin.mid(7), Parent.left(4) + Parent.mid(7)) << pin.toStdString();
        ASSERT_FALSE(stored(pin)) << pin.toStdString();
    }
    EXPECT_EQ(pins.last(), "X");
    EXPECT_LE(statements, 3);
    ASSERT_EQ(prompter.texts().size(), 1) << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(prompter.texts()[0].startsWith("Maximum increment number exceeded."));
    EXPECT_TRUE(prompter.texts()[0].contains("X, X")) << prompter.texts()[0].toStdString();
}

TEST_F(GeoParcels, NothingHappensOutsideTheWorkflowOrForAnEmptyListAndABadItemIsReported)
{
    const int before = rows().Count();
    addDrawn(3, "");
    state.stateCode = "OR";
    addDrawn(3, "0104001950000|1|7");
    EXPECT_EQ(rows().Count(), before);
    EXPECT_TRUE(prompter.texts().isEmpty());

    state.stateCode = "NM";
    addDrawn(3, "0104001950000|1|7,0104001951000|2");
    EXPECT_EQ(pinsFrom(before), QStringList{"0104001950000"}) << "the rows before the error stay";
    ASSERT_EQ(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).size(), 1);
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport)[0].contains(
        "frmStart.ctAddNewGeoParcelsToGrid"));

    // No listener connection: no geo link.
    prompter.clear();
    rows().SetValue(before, state.ctGridCols.ParcelID, 9001);
    link->DisconnectFromArcmap();
    harness->ClearLog();
    page->ctAddGeoParcelLinks(rows());
    EXPECT_TRUE(harness.Heard().isEmpty());
}

} // namespace

namespace {

TEST_F(GeoParcels, WithoutAnEditSessionNoParcelsAreAskedFor)
{
    harness->Map().editing = false;
    draw({{"0104001950000", 501, 7}});
    controls.cmdCtAddNewChild->click();
    EXPECT_FALSE(harness.Heard().contains("BUILDGEOPARCELS"));
    EXPECT_EQ(prompter.texts(), QStringList{"An ArcMap edit session is required to complete the task.\r\n"
                                            "Verify an edit session has been started and the correct "
                                            "geodatabase is being edited."});
    EXPECT_EQ(roles(), (QStringList{"P", "ROLE"}));
}

TEST_F(GeoParcels, AClassOfTheOtherKindIsAskedForUnlessStandardParcelsMeetACentroidClass)
{
    addDrawn(1, "0104001950000|501|9");
    rows().SetValue(2, state.ctGridCols.ParcelID, 9001);
    link->ConnectToArcmap();
    ASSERT_TRUE(link->IsConnected());
    ASSERT_TRUE(harness.WaitForLog(1)); // CONNECT
    // Cancelled: the other kind's code stays -1.
    state.pointClassKind = 0;
    harness->ClearLog();
    page->ctAddGeoParcelLinks(rows());
    EXPECT_EQ(harness.Heard(), (QStringList{"LOCATE|mark", "CTGEOLINK|501,9001|-1|12"}));
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].kind, ScriptedPrompter::Kind::Dialog);
}

} // namespace
