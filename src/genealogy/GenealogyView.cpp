/*
 * Creates the widgets of the genealogy page and hands back pointers to them in one struct. Build
 * puts the tree and the stacked detail area side by side in a splitter, with the button row below;
 * the helpers fill in the summary frames and the card. The widgets' Qt parents lead up to the
 * page, so the page owns them and the struct's pointers last only as long as they do. The grids,
 * task frame and command buttons start hidden until a caller shows them.
 */
#include "genealogy/GenealogyView.h"

#include "platform/ui/EnteredLineEdit.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/NamedWidgets.h"
#include "platform/ui/TypedDateEdit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QTableView *grid(QWidget *parent, const char *name)
{
    QTableView *view = RecordGrid(parent, name);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A hidden grid takes no room in the layout until it is shown.
    view->hide();
    return view;
}

QWidget *buildCard(GenealogyView &v, QWidget *parent)
{
    // The order must follow CardField, since one index picks both the name here and the slot in
    // the struct: index 1 is OldPIN and "txtGnOldPIN".
    static const char *const names[GenealogyView::CardFields] = {
        "txtGnPIN",        "txtGnOldPIN", "txtGnRemarks",  "txtGnAcreage", "txtGnActive",
        "txtGnActiveDate", "txtGnAG",     "txtGnDocument", "txtGnModDate", "txtGnLegal"};
    auto *card = Named(new QWidget(parent), "elastGnCard");
    auto *form = new QFormLayout(card);
    for (int i = 0; i < GenealogyView::CardFields; ++i) {
        v.card[i] = Named(new QLineEdit(card), names[i]);
        v.card[i]->setReadOnly(true);
        // The caption has no text yet; its object name comes from the field's, so "txtGnPIN" gives
        // "lblGnPIN".
        v.cardCaption[i] = new QLabel(card);
        v.cardCaption[i]->setObjectName(QString(names[i]).replace("txt", "lbl"));
        form->addRow(v.cardCaption[i], v.card[i]);
    }
    return card;
}

QGroupBox *buildRelSummary(GenealogyView &v, QWidget *parent)
{
    auto *frame = Named(new QGroupBox(parent), "fraGnRelSummary");
    auto *g = new QGridLayout(frame);
    v.lblGnRelParcel = Named(new QLabel(frame), "lblGnRelParcel");
    v.lblGnRelAcreage = Named(new QLabel(frame), "lblGnRelAcreage");
    v.lblGnRelDate = Named(new QLabel(frame), "lblGnRelDate");
    v.lblGnRelActive = Named(new QLabel(frame), "lblGnRelActive");
    v.lblGnRelRemarks = Named(new QLabel(frame), "lblGnRelRemarks");
    g->addWidget(v.lblGnRelParcel, 0, 0);
    g->addWidget(v.lblGnRelAcreage, 0, 1);
    g->addWidget(v.lblGnRelDate, 1, 0);
    g->addWidget(v.lblGnRelActive, 1, 1);
    // Spans both columns, so that long remarks get the full width.
    g->addWidget(v.lblGnRelRemarks, 2, 0, 1, 2);
    return frame;
}

QGroupBox *buildTaskSummary(GenealogyView &v, QWidget *parent)
{
    auto *frame = Named(new QGroupBox("Task Summary", parent), "fraGnTaskSummary");
    auto *g = new QGridLayout(frame);
    v.txtGnTaskType = Named(new QLineEdit(frame), "txtGnTaskType");
    v.cboGnTaskUser = Named(new QComboBox(frame), "cboGnTaskUser");
    v.dtGnTaskDate = Named(new TypedDateEdit(frame), "dtGnTaskDate");
    v.dtGnTaskDate->AllowBlank(QDate(1753, 1, 1), QDate(9999, 12, 31));
    // The time of day in the window's one time form (RegionalDate::TimeForm),
    // an hour of one digit or two, AM and PM where the locale writes them:
    // no fixed mask, so that a time typed as the grids show it is read.
    v.dtGnTaskTime = Named(new EnteredLineEdit(frame), "dtGnTaskTime");
    // A picture without a caption; the tooltip names what it does.
    v.cmdGnSaveTask = Named(new QPushButton(ImageList::Icon("btnSave"), QString(), frame), "cmdGnSaveTask");
    v.cmdGnSaveTask->setToolTip("Save the task's date, time and user");
    // Starts disabled, so the button cannot be clicked before a caller enables it.
    v.cmdGnSaveTask->setEnabled(false);
    g->addWidget(Named(new QLabel("Type:", frame), "lblTaskSummaryType"), 0, 0);
    g->addWidget(v.txtGnTaskType, 0, 1);
    g->addWidget(Named(new QLabel("User:", frame), "lblTaskSummaryUser"), 0, 2);
    g->addWidget(v.cboGnTaskUser, 0, 3);
    g->addWidget(Named(new QLabel("Date:", frame), "lblTaskSummaryDate"), 1, 0);
    g->addWidget(v.dtGnTaskDate, 1, 1);
    g->addWidget(Named(new QLabel("Time:", frame), "lblTaskSummaryTime"), 1, 2);
    g->addWidget(v.dtGnTaskTime, 1, 3);
    g->addWidget(v.cmdGnSaveTask, 0, 4, 2, 1);
    frame->hide();
    return frame;
}

QPushButton *button(QWidget *parent, const char *caption, const char *name)
{
    auto *b = Named(new QPushButton(caption, parent), name);
    b->hide();
    return b;
}

} // namespace

// A time counts as entered once the text holds a digit, so ":" or "AM" is empty and "9:05" is not.
bool GenealogyView::IsEmptyTime(const QString &text)
{
    for (const QChar c : text)
        if (c.isDigit())
            return false;
    return true;
}

GenealogyView GenealogyView::Build(QWidget *page)
{
    GenealogyView v;
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(2, 2, 2, 2);
    auto *split = Named(new QSplitter(Qt::Horizontal, page), "elastGnMain");
    v.trvGenealogy = Named(new QTreeWidget(split), "trvGenealogy");
    v.trvGenealogy->setHeaderHidden(true);
    split->addWidget(v.trvGenealogy);

    v.tabGnControls = Named(new QStackedWidget(split), "tabGnControls");
    auto *grids = Named(new QWidget(v.tabGnControls), "elastGnGrids");
    auto *gl = new QVBoxLayout(grids);
    gl->setContentsMargins(0, 0, 0, 0);
    v.fraGnRelSummary = buildRelSummary(v, grids);
    v.fraGnTaskSummary = buildTaskSummary(v, grids);
    gl->addWidget(v.fraGnRelSummary);
    gl->addWidget(v.fraGnTaskSummary);
    v.dgGnParcels = grid(grids, "dgGnParcels");
    v.dgGnDocs = grid(grids, "dgGnDocs");
    v.dgGnTask = grid(grids, "dgGnTask");
    // The stretch factors count among the visible grids: with parcels and documents shown, they
    // share the spare height 4 to 3.
    gl->addWidget(v.dgGnParcels, 4);
    gl->addWidget(v.dgGnDocs, 3);
    gl->addWidget(v.dgGnTask, 4);
    // Takes the spare height while no grid is visible, which keeps the summary frames at the top.
    gl->addStretch(0);
    // The order of adding gives the page numbers: the grids become 0 and the card 1, which
    // setCurrentIndex below relies on to open on the card.
    v.tabGnControls->addWidget(grids);
    v.tabGnControls->addWidget(buildCard(v, v.tabGnControls));
    v.tabGnControls->setCurrentIndex(1);
    split->addWidget(v.tabGnControls);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 2);
    outer->addWidget(split, 1);

    v.buttonRow = Named(new QWidget(page), "fraGnButtons");
    auto *bl = new QHBoxLayout(v.buttonRow);
    bl->setContentsMargins(0, 0, 0, 0);
    v.cmdGnView = button(v.buttonRow, "View", "cmdGnView");
    v.cmdGnEdit = button(v.buttonRow, "Edit", "cmdGnEdit");
    v.cmdGnAdd = button(v.buttonRow, "Add", "cmdGnAdd");
    v.cmdGnRemove = button(v.buttonRow, "Remove", "cmdGnRemove");
    v.cmdGnTransEdit = button(v.buttonRow, "Edit", "cmdGnTransEdit");
    // The leading stretch pushes the buttons to the right edge, in the order of the list below.
    bl->addStretch(1);
    for (QPushButton *b : {v.cmdGnView, v.cmdGnEdit, v.cmdGnAdd, v.cmdGnRemove, v.cmdGnTransEdit})
        bl->addWidget(b);
    // The row keeps its height while hidden: showing it for a node must not
    // make the page taller and push the window's splitter.
    QSizePolicy keep = v.buttonRow->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    v.buttonRow->setSizePolicy(keep);
    // The buttons are all hidden at this point and give the row no height, so one button's size
    // hint sets a floor; without it the retained space would be next to nothing.
    v.buttonRow->setMinimumHeight(v.cmdGnView->sizeHint().height());
    v.buttonRow->hide();
    outer->addWidget(v.buttonRow);
    return v;
}
