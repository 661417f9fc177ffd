#include "app/MainPages.h"

#include "platform/system/RegionalDate.h"
#include "platform/ui/NamedWidgets.h"
#include "platform/ui/NumberCaption.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/TextFit.h"
#include "platform/ui/Twips.h"
#include "platform/ui/TypedDateEdit.h"
#include "todotasks/TaskViewerFilter.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

#include <algorithm>

const MainPages::PageSpec MainPages::kPlugInPages[8] = {
    {"MaintenanceGridTab", "&Maintenance Grid View"},
    {"MaintenanceControlsTab", "&Maintenance Controls View"},
    {"GenealogyTab", "&Genealogy"},
    {"ToDoTab", "To &Do"},
    {"TaskEditorTab", "&Task Editor"},
    {"LinkedViewTab0", "Base Linked View Tab"},
    {"SwapTableTab", "Swap Table Tab"},
    {"LaunchUrlTab", "&Launch URL"},
};

namespace {

QTableView *grid(QWidget *parent, const char *name)
{
    QTableView *view = RecordGrid(parent, name);
    view->horizontalHeader()->setHighlightSections(false);
    return view;
}

QWidget *page(QWidget *parent, const char *key)
{
    return Named(new QWidget(parent), key);
}

void place(QWidget *w, int leftTwips, int topTwips, int widthTwips, int heightTwips)
{
    w->setGeometry(Twips::ToPixelsX(leftTwips), Twips::ToPixelsY(topTwips), Twips::ToPixelsX(widthTwips),
                   Twips::ToPixelsY(heightTwips));
}

} // namespace

MainPages::MainPages(QWidget *window) : QObject(window)
{
    setObjectName("MainPages");
    m_central = Named(new QWidget(window), "fraMain");
    auto *outer = new QHBoxLayout(m_central);
    outer->setContentsMargins(2, 2, 2, 2);
    auto *split = Named(new QSplitter(Qt::Horizontal, m_central), "splMain");
    outer->addWidget(split);
    split->addWidget(buildLeft());

    auto *right = Named(new QSplitter(Qt::Vertical, split), "splRight");
    right->addWidget(buildGrid());
    m_tabPlugIns = Named(new TabControl(right), "tabPlugIns");
    right->addWidget(m_tabPlugIns);
    buildPlugInPages();
    right->setStretchFactor(0, 1);
    right->setStretchFactor(1, 1);
    split->addWidget(right);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setChildrenCollapsible(false);
    // The folder pane opens as narrow as its tabs with the widest count the
    // task viewer's caption shows, so that the grid and the pages have the
    // rest, and keeps that width whatever the count (or none while it is
    // awaited); only the clerk's drag widens it.
    m_tabToC->ReserveCaption(1, TaskViewerFilter::WidestCaption());
    split->setSizes({m_tabToC->minimumSizeHint().width(), 620});

    // The point-class list stands over the tool bars at the right edge; the
    // window's resize keeps it there. Hidden until the project lists classes.
    m_cboPointClassTypes = Named(new QComboBox(window), "cboPointClassTypes");
    m_cboPointClassTypes->setGeometry(0, 2, Twips::ToPixelsX(3200), 22);
    m_cboPointClassTypes->setToolTip("Non-Centroid (Secondary Parcels)");
    m_cboPointClassTypes->setEnabled(false);
    m_cboPointClassTypes->hide();
}

QWidget *MainPages::buildLeft()
{
    m_tabToC = Named(new TabControl, "tabToC");
    // Both captions stay whole: the pane is never narrower than its tabs.
    m_tabToC->tabBar()->setUsesScrollButtons(false);
    auto *folders = page(m_tabToC, "FoldersTab");
    auto *fl = new QVBoxLayout(folders);
    fl->setContentsMargins(2, 2, 2, 2);
    m_trvCard = Named(new QTreeWidget(folders), "trvCard");
    m_trvCard->setHeaderHidden(true);
    // Every folder is one line with its picture: an expand lays out the new
    // rows without asking each for its size.
    m_trvCard->setUniformRowHeights(true);
    fl->addWidget(m_trvCard);
    m_tabToC->AddPage(folders, "FoldersTab", "&Folders");

    auto *viewer = page(m_tabToC, "TaskViewerTab");
    auto *vl = new QVBoxLayout(viewer);
    vl->setContentsMargins(2, 2, 2, 2);
    m_cboTaskFilter = Named(new QComboBox(viewer), "cboTaskFilter");
    m_cboTaskFilter->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_grdTasks = grid(viewer, "grdTasks");
    vl->addWidget(m_cboTaskFilter);
    vl->addWidget(m_grdTasks);
    m_tabToC->AddPage(viewer, "TaskViewerTab", "&Task Viewer");
    return m_tabToC;
}

QWidget *MainPages::buildGrid()
{
    auto *box = Named(new QWidget, "fraCards");
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_cardsCaption = Named(new QLabel(box), "lblCardsCaption");
    m_cardsCaption->setAlignment(Qt::AlignCenter);
    m_cardsCaption->setAutoFillBackground(true);
    m_cardsCaption->setBackgroundRole(QPalette::Dark);
    m_cardsCaption->setForegroundRole(QPalette::BrightText);
    m_cardsCaption->setContentsMargins(4, 3, 4, 3);
    m_dgCards = grid(box, "dgCards");
    m_dgCards->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(m_cardsCaption);
    layout->addWidget(m_dgCards, 1);
    return box;
}

void MainPages::buildPlugInPages()
{
    for (const PageSpec &spec : kPlugInPages) {
        const QString key = spec.key;
        QWidget *content = nullptr;
        if (key == "TaskEditorTab") {
            content = buildTaskEditorPage();
        } else {
            content = page(m_tabPlugIns, spec.key);
            auto *layout = new QVBoxLayout(content);
            layout->setContentsMargins(2, 2, 2, 2);
            if (key == "MaintenanceGridTab" || key == "MaintenanceControlsTab") {
                buildMaintenancePages(key, content, layout);
            } else if (key == "GenealogyTab") {
                auto *body = new QWidget(content);
                layout->addWidget(body);
                m_genealogy = GenealogyView::Build(body);
                m_trvGenealogy = m_genealogy.trvGenealogy;
            } else if (key == "ToDoTab") {
                // The filter button stands at the top left, the grid beside it.
                auto *row = new QHBoxLayout;
                m_cmdToDoFilter = Named(new QToolButton(content), "cmdToDoFilter");
                m_cmdToDoFilter->setAutoRaise(true);
                row->addWidget(m_cmdToDoFilter, 0, Qt::AlignTop);
                m_grdToDo = grid(content, "grdToDo");
                row->addWidget(m_grdToDo, 1);
                layout->addLayout(row);
            } else if (key == "SwapTableTab") {
                // The plug-in's controls fill it (elastPlugIn, its log
                // taking the height above the button row).
            } else if (key == "LaunchUrlTab") {
                // The outside data's web page fills it with its browser and button.
                auto *container = Named(new QWidget(content), "elastLaunchURL");
                auto *inner = new QVBoxLayout(container);
                inner->setContentsMargins(0, 0, 0, 0);
                layout->addWidget(container);
            } else {
                layout->addStretch(1);
            }
        }
        m_tabPlugIns->AddPage(content, spec.key, spec.caption);
    }
}

void MainPages::buildMaintenancePages(const QString &key, QWidget *content, QVBoxLayout *layout)
{
    if (key == "MaintenanceGridTab") {
        auto *container = Named(new QWidget(content), "elaMaintGrid");
        auto *inner = new QVBoxLayout(container);
        inner->setContentsMargins(0, 0, 0, 0);
        m_grdMaintenance = grid(container, "grdMaintenance");
        inner->addWidget(m_grdMaintenance, 1);
        m_cmdMaintSave[0] = Named(new QPushButton("Save", container), "cmdMaintSave0");
        m_cmdMaintSave[0]->setToolTip("Save Changes");
        inner->addWidget(m_cmdMaintSave[0], 0, Qt::AlignRight);
        layout->addWidget(container);
        return;
    }
    // The controls stand where the field layouts place them.
    auto *scroll = Named(new QScrollArea(content), "scrMaintControls");
    m_elaMaintControls = Named(new QWidget, "elaMaintControls");
    m_cmdMaintSave[1] = Named(new QPushButton("Save", m_elaMaintControls), "cmdMaintSave1");
    m_cmdMaintSave[1]->setToolTip("Save Changes");
    place(m_cmdMaintSave[1], 9120, 3000, 540, 540);
    scroll->setWidget(m_elaMaintControls);
    scroll->setWidgetResizable(true);
    layout->addWidget(scroll);
}

QWidget *MainPages::buildTaskEditorPage()
{
    auto *content = page(m_tabPlugIns, "TaskEditorTab");
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(2, 2, 2, 2);
    // The mode and the task type or stored task on one row, the lists
    // sharing its width; the date, time and plan on the next. A list is as
    // wide as the row gives it, whatever it holds, so that filling it or
    // switching the mode moves nothing on the page.
    auto *top = new QHBoxLayout;
    m_cboCtTaskTypes = Named(new QComboBox(content), "cboCtTaskTypes");
    m_cboCtTaskMode = Named(new QComboBox(content), "cboCtTaskMode");
    m_cboCtSelectTask = Named(new QComboBox(content), "cboCtSelectTask");
    for (QComboBox *list : {m_cboCtTaskMode, m_cboCtTaskTypes, m_cboCtSelectTask}) {
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        list->setMinimumContentsLength(12);
    }
    m_txtCtDate = Named(new TypedDateEdit(content), "txtCtDate");
    m_txtCtDate->SetCaption("Task Date");
    m_txtCtTime = Named(new QTimeEdit(content), "txtCtTime");
    // The seconds show in every locale (de_DE's short time has none).
    m_txtCtTime->setDisplayFormat(RegionalDate::TimeForm());
    top->addWidget(Named(new QLabel("Task Mode", content), "lblCtTaskMode"));
    top->addWidget(m_cboCtTaskMode, 2);
    top->addWidget(Named(new QLabel("Task Type", content), "lblCtTaskType"));
    top->addWidget(m_cboCtTaskTypes, 3);
    top->addWidget(Named(new QLabel("Select Task", content), "lblCtSelectTask"));
    top->addWidget(m_cboCtSelectTask, 3);
    layout->addLayout(top);
    auto *when = new QHBoxLayout;
    when->addWidget(m_txtCtDate);
    when->addWidget(m_txtCtTime);
    auto *plan = Named(new QCheckBox("Create Plan", content), "chkCreatePlan");
    plan->setToolTip("Create Parcel Fabric Plan At Task Creation");
    when->addWidget(plan);
    when->addStretch(1);
    layout->addLayout(when);
    // The attachment types are a hidden list the attachment dialogs read.
    m_cboAttachmentTypes = Named(new QComboBox(content), "cboAttachmentTypes");
    m_cboAttachmentTypes->hide();
    m_grdCtParcels = grid(content, "grdCtParcels");
    layout->addWidget(m_grdCtParcels, 1);
    // The frames, then the buttons on a row of their own, so that the page
    // fits the window's first width.
    auto *bottom = new QHBoxLayout;
    buildSelectChildren(content);
    bottom->addWidget(m_fraCtSelectChildren);
    auto *buttons = new QHBoxLayout;
    buildTaskButtons(content, bottom, buttons);
    layout->addLayout(bottom);
    layout->addLayout(buttons);
    return content;
}

void MainPages::buildSelectChildren(QWidget *parent)
{
    // Controls stand at fixed places (twips) inside the frame, as the
    // start moves some of them by the state code.
    m_fraCtSelectChildren = Named(new QGroupBox("Select Children", parent), "fraCtSelectChildren");
    m_fraCtSelectChildren->setFixedSize(Twips::ToPixelsX(6000), Twips::ToPixelsY(1150));
    QWidget *f = m_fraCtSelectChildren;
    m_lblCtParcelType = Named(new QLabel("Type:", f), "lblCtParcelType");
    place(m_lblCtParcelType, 145, 360, 600, 300);
    m_cboCtParcelType = Named(new QComboBox(f), "cboCtParcelType");
    place(m_cboCtParcelType, 780, 330, 1500, 330);
    m_txtCtAddChildren = Named(new QSpinBox(f), "txtCtAddChildren");
    m_txtCtAddChildren->setRange(1, 999);
    m_txtCtAddChildren->setValue(1);
    SetNumberCaption(*m_txtCtAddChildren, "Num to Add:");
    place(m_txtCtAddChildren, 300, 330, 800, 330);
    m_txtCtStartFrom = Named(new QLineEdit(f), "txtCtStartFrom");
    m_txtCtStartFrom->setPlaceholderText("Start From");
    place(m_txtCtStartFrom, 1200, 330, 1900, 330);
    m_cmdCtAddNewChild = Named(new QPushButton("Add New", f), "cmdCtAddNewChild");
    place(m_cmdCtAddNewChild, 3300, 300, 1300, 390);
    m_chkNextAvailable = Named(new QCheckBox("Next Available", f), "chkNextAvailable");
    m_chkNextAvailable->setToolTip(
        "If checked then the next available parcel number is found using the start from value.");
    place(m_chkNextAvailable, 300, 750, 2200, 300);
    place(Named(new QPushButton("Add Existing", f), "cmdCtAddExistingChild"), 4700, 300, 1200, 390);
    // The measures were laid out for another font: each control is at least
    // as wide as its text, and the frame holds them all.
    for (QWidget *control : f->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (qobject_cast<QLabel *>(control) || qobject_cast<QAbstractButton *>(control))
            TextFit::Widen(*control);
    m_fraCtSelectChildren->setFixedWidth(
        std::max(m_fraCtSelectChildren->width(), f->childrenRect().right() + 8));
}

void MainPages::FitStartFromToPin(int pinLength)
{
    QLineEdit *box = m_txtCtStartFrom;
    const int wanted = TextFit::DigitsWidth(*box, pinLength);
    const int extra = wanted - box->width();
    if (extra <= 0)
        return;
    box->resize(wanted, box->height());
    moveRightOf(*box, extra);
}

void MainPages::SetAddNewChildCaption(const QString &caption)
{
    m_cmdCtAddNewChild->setText(caption);
    const int extra = TextFit::Widen(*m_cmdCtAddNewChild);
    if (extra > 0)
        moveRightOf(*m_cmdCtAddNewChild, extra);
}

void MainPages::moveRightOf(const QWidget &grown, int extra)
{
    for (QWidget *beside : {static_cast<QWidget *>(m_cmdCtAddNewChild),
                            m_fraCtSelectChildren->findChild<QWidget *>("cmdCtAddExistingChild")})
        if (beside && beside != &grown && beside->x() > grown.x())
            beside->move(beside->x() + extra, beside->y());
    m_fraCtSelectChildren->setFixedWidth(m_fraCtSelectChildren->width() + extra);
}

void MainPages::buildTaskButtons(QWidget *parent, QHBoxLayout *frames, QHBoxLayout *row)
{
    auto *attach = Named(new QGroupBox("Select Attachments", parent), "fraCtSelectAttach");
    auto *attachRow = new QVBoxLayout(attach);
    attachRow->addWidget(Named(new QPushButton("Attachments", attach), "cmdCtAttachments"));
    attachRow->addWidget(Named(new QLabel("Number of Attachments : (0)", attach), "lblCtAttachNum"));
    frames->addWidget(attach);
    frames->addStretch(1);
    row->addStretch(1);
    const struct {
        const char *name, *caption, *tip;
    } buttons[] = {{"cmdCtAddParents", "Add Parents", "Add Parents To Task Editor Grid"},
                   {"cmdCtApplyValue", "Apply Value", "Apply Cell Value To Same Role Types"},
                   {"cmdCtRemoveParcel", "Remove", "Remove Selected Record"},
                   {"cmdCtCancel", "Cancel", "Cancel Task"},
                   {"cmdCtCreateTask", "Create Task", "Create Task"}};
    for (const auto &b : buttons) {
        auto *button = Named(new QPushButton(b.caption, parent), b.name);
        button->setToolTip(b.tip);
        row->addWidget(button);
    }
}
