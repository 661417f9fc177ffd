/*
 * Joins the table widget, its model and the save button into the editing view of one parcel.
 * BuildMaintenanceGrid sets the columns, and a bind then copies the parcel's values into the model
 * under the columns' field names, so the columns have to be there first. Typed values pass the
 * check set in the constructor before the model stores them, and each stored value enables the
 * save button. CollectFields hands the result to the save. An open editor counts as an edit
 * throughout, because its text is not in the model yet.
 */
#include "maintenance/MaintenanceGridView.h"

#include "base/errors/ErrorBoundary.h"
#include "base/state/ProgramState.h"
#include "base/errors/modMessaging.h"
#include "base/text/TaskVocabulary.h"
#include "maintenance/MaintenanceCellDelegate.h"
#include "maintenance/MaintenanceGridLayout.h"
#include "maintenance/MaintenanceGridModel.h"
#include "maintenance/ParcelUpdateValues.h"
#include "maintenance/frmFieldSelector.h"
#include "platform/grid/ArrowKeysWrap.h"
#include "platform/grid/EnterMovesOn.h"
#include "platform/grid/GridLayout.h"
#include "platform/system/LocalFiles.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QTableView>

#include <algorithm>

namespace {

} // namespace

MaintenanceGridView::MaintenanceGridView(ProgramState &state, QTableView &grid, QPushButton &saveButton,
                                         QObject *parent)
    : QObject(parent), m_state(state), m_grid(grid), m_save(saveButton)
{
    // Static because the model keeps a reference to its dialect, so the fallback has to outlive
    // this constructor.
    static const SqlDialect plain;
    m_model = new MaintenanceGridModel(m_state.sqlDialect ? *m_state.sqlDialect : plain, this);
    const QPalette palette = m_grid.palette();
    // Locked cells take the palette's button colour and open ones its base colour.
    m_model->SetStyles(palette.color(QPalette::Button), palette.color(QPalette::Base));
    m_grid.setModel(m_model);
    auto *delegate = new MaintenanceCellDelegate(*m_model, &m_grid);
    m_grid.setItemDelegate(delegate);
    // Esc in a cell's editor gives back what the cell held before the
    // clerk's first edit of it, also one taken when the cell was left.
    connect(delegate, &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget *, QAbstractItemDelegate::EndEditHint hint) {
                // The button is set again only when an edit was really taken back, and from
                // HasEdits, since other cells may still be edited.
                if (hint == QAbstractItemDelegate::RevertModelCache &&
                    m_model->Revert(m_grid.currentIndex().row()))
                    m_save.setEnabled(HasEdits());
            });
    m_grid.setTabKeyNavigation(true);
    EnterMovesOn::Install(&m_grid);
    ArrowKeysWrap::Install(&m_grid);
    GridLayout::SetRecordPerColumn(&m_grid, true);
    m_grid.setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid.setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid.setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                           QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_grid.horizontalHeader()->hide();
    m_grid.horizontalHeader()->setStretchLastSection(true);
    m_grid.verticalHeader()->setSectionsMovable(true);
    m_grid.verticalHeader()->installEventFilter(this);
    // Qt delivers the mouse events over the cells to the viewport, not to the table itself.
    m_grid.viewport()->installEventFilter(this);
    m_grid.setEnabled(false);
    // A value its column cannot hold is refused at the cell, with the reason.
    m_model->SetCheck([this](int column, const QString &text) {
        const FieldDefinitionPtr &field = m_model->Columns()[column].field;
        // The bounds are for what is typed: the value the cell holds, a
        // stored date outside them too, is taken back as it is.
        if (text == m_state.sqlDialect->VariantToText(m_model->CellValue(column)))
            return true;
        // A column without a field has nothing to be checked against and takes the value.
        const QString refusal = field ? ParcelUpdateValues::Refusal(*field, text) : QString();
        if (refusal.isEmpty())
            return true;
        // The reason is shown before the model hears of the refusal; returning false makes setData
        // leave the row and the edit marks untouched.
        modMessaging::ShowWarning(m_state, refusal, QStringLiteral("Invalid Value"));
        return false;
    });
    connect(m_model, &MaintenanceGridModel::AfterColUpdate, this, [this] {
        m_save.setEnabled(true);
        emit Edited();
    });
}

void MaintenanceGridView::BuildMaintenanceGrid(const FieldDefinitions *fields)
{
    GridLayout::SetLayoutFileName(
        &m_grid, m_state.localFiles ? m_state.localFiles->MaintenanceGridLayoutFile() : QString());
    // The columns have to be in the model before applyLayout runs, which reads them back from
    // there and addresses the header's sections by their index.
    m_model->SetColumns(MaintenanceGridLayout::BuildMaintenanceGrid(m_state, fields));
    applyLayout();
}

void MaintenanceGridView::applyLayout()
{
    QHeaderView *header = m_grid.verticalHeader();
    const MaintGridColumns &columns = m_model->Columns();
    // Holds column indexes in the order they are to appear. Positions 2, -1 and 0 give the order
    // 2, 0, 1: the column without a place goes last.
    QList<int> order;
    for (int i = 0; i < columns.size(); ++i)
        order << i;
    // Placed columns by their place, the others after them in list order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        // A negative position means no place. The stable sort keeps list order among those, and
        // among columns that share a place.
        const int pa = columns[a].position < 0 ? INT_MAX : columns[a].position;
        const int pb = columns[b].position < 0 ? INT_MAX : columns[b].position;
        return pa < pb;
    });
    // Each move shifts the sections in between, so the present place is looked up anew every time.
    // Going from the first place on leaves the places already filled undisturbed.
    for (int place = 0; place < order.size(); ++place)
        header->moveSection(header->visualIndex(order[place]), place);
    for (int i = 0; i < columns.size(); ++i) {
        header->setSectionHidden(i, !columns[i].visible);
        // A column stands as a row here, so its stored width in twips becomes a height, hence the
        // vertical conversion. Zero or less leaves the section's size as it is.
        if (columns[i].width > 0)
            header->resizeSection(i, Twips::ToPixelsY(columns[i].width));
    }
}

void MaintenanceGridView::BindMaintenanceGrid(const ParcelRows &row, bool linked)
{
    // Both go off before anything else, so an empty row leaves the page disabled with nothing to
    // save.
    m_grid.setEnabled(false);
    m_save.setEnabled(false);
    if (row.IsEmpty()) {
        m_model->Unbind();
        return;
    }
    // The same parcel bound again keeps the clerk's place among its fields.
    m_model->Bind(valuesOf(row), m_state.sqlDialect->VariantToText(row.Value(0, m_state.colParcelID)));
    // Has to follow Bind, which leaves the lock flags of the parcel shown before.
    m_model->SetEditability(linked, m_state.colPin);
    m_grid.setEnabled(true);
}

QHash<QString, QVariant> MaintenanceGridView::valuesOf(const ParcelRows &row) const
{
    QHash<QString, QVariant> values;
    // Upper-case keys are what the model looks values up by; under any other spelling the cell
    // would show as empty.
    for (const MaintGridColumn &c : m_model->Columns())
        values.insert(c.dataField.toUpper(), row.Value(0, c.dataField));
    return values;
}

QList<MaintenanceField> MaintenanceGridView::RebindMaintenanceGrid(const ParcelRows &row, bool linked)
{
    QList<MaintenanceField> dropped;
    // With no row to show or nothing bound there is nothing to merge, so this is a plain bind,
    // which forgets any edits and reports none as dropped.
    if (row.IsEmpty() || !m_model->IsBound()) {
        BindMaintenanceGrid(row, linked);
        return dropped;
    }
    const QHash<int, QVariant> cells = m_model->Rebind(valuesOf(row), linked, m_state.colPin, openColumn());
    // The value is what was typed, so it goes in as the shown text, and the stored text stays
    // empty. The hash gives the cells in no fixed order.
    for (auto cell = cells.begin(); cell != cells.end(); ++cell)
        dropped << MaintenanceField{m_model->Columns()[cell.key()].field,
                                    QString(),
                                    m_state.sqlDialect->VariantToText(cell.value()),
                                    true,
                                    {}};
    // Dropped edits may have been the last ones. While a mark or an open editor remains, the
    // button keeps its state.
    if (m_model->EditedFields().isEmpty() && openColumn() < 0)
        m_save.setEnabled(false);
    return dropped;
}

int MaintenanceGridView::openColumn() const
{
    // The grid's viewport holds no widget but the editor of its current cell.
    const QModelIndex current = m_grid.currentIndex();
    if (!current.isValid())
        return -1;
    // Qt hides a closed editor at once but deletes it later, so a child that is not visible no
    // longer counts as open.
    for (const QWidget *w : m_grid.viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w->isVisible())
            return current.row();
    return -1;
}

bool MaintenanceGridView::HasEdits() const
{
    // An open editor counts even before anything is typed in it, as the model learns its text only
    // when the editor hands it over.
    return openColumn() >= 0 || !m_model->EditedFields().isEmpty();
}

QStringList MaintenanceGridView::EditedFields() const
{
    // What is typed in an open editor counts as an edit of its field.
    QStringList fields = m_model->EditedFields();
    const int open = openColumn();
    // A cell edited before and now open again is already in the list and must not appear twice.
    if (open >= 0 && !fields.contains(m_model->Columns()[open].dataField))
        fields << m_model->Columns()[open].dataField;
    return fields;
}

void MaintenanceGridView::Unedit(const QStringList &fields)
{
    // The save button is not touched here; the next bind or rebind sets it.
    m_model->Unedit(fields);
}

QList<MaintenanceField>
MaintenanceGridView::CollectFields(const std::function<QVariant(const QString &)> &storedValue) const
{
    QList<MaintenanceField> fields;
    const SqlDialect &dialect = *m_state.sqlDialect;
    const MaintGridColumns &columns = m_model->Columns();
    // Goes by column index, so the fields come in list order even when the user has moved the
    // captions.
    for (int i = 0; i < columns.size(); ++i) {
        const MaintGridColumn &c = columns[i];
        // Whether a column is hidden is asked of the header, which the column chooser is given,
        // and not of the column's own visible flag.
        if (m_grid.verticalHeader()->isSectionHidden(i) || c.locked || !c.field)
            continue;
        const QVariant stored = storedValue(c.dataField);
        const QVariant shown = m_model->CellValue(i);
        // A value list's Null is its "<Null>" entry.
        auto text = [&](const QVariant &v) {
            // Both sides go through the same conversion, so a null that was not changed gives
            // NullText twice and compares as equal.
            return c.dropDown && v.isNull() ? NullText : dialect.VariantToText(v);
        };
        fields << MaintenanceField{c.field, text(stored), text(shown), m_model->Edited(i), {}};
    }
    return fields;
}

void MaintenanceGridView::ShowColumnChooser()
{
    // One entry for each column, empty where it has no field, so that a place in the list matches
    // the header's section index.
    QList<FieldDefinitionPtr> fields;
    for (const MaintGridColumn &column : m_model->Columns())
        fields << column.field;
    // Over the grid's record column, a little in from its top left corner.
    const QPoint at = m_grid.mapToGlobal(
        QPoint(m_grid.verticalHeader()->width() + Twips::ToPixelsX(360), Twips::ToPixelsY(420)));
    frmFieldSelector::ShowDialog(m_state, m_grid.window(), *m_grid.verticalHeader(), fields, false, at);
}

bool MaintenanceGridView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease &&
        (watched == m_grid.verticalHeader() || watched == m_grid.viewport())) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Nothing while a cell is being edited.
        const QWidget *focus = QApplication::focusWidget();
        // The viewport having the focus itself is not editing; only a widget inside it is, which
        // is the cell's editor.
        const bool editing = focus && focus != m_grid.viewport() && m_grid.viewport()->isAncestorOf(focus);
        if (mouse->button() == Qt::RightButton && !editing) {
            // Exceptions must not pass out of an event handler into Qt's event loop, so a failing
            // chooser is reported here.
            try {
                ShowColumnChooser();
            } catch (const std::exception &e) {
                ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub, "frmStart.grdMaintenance_MouseUp");
            }
            // The release is used up even when the chooser failed, so the grid does not act on it
            // as well. During editing it goes on to the base class.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
