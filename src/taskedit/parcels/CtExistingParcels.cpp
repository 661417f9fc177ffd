/*
 * Keeps the parent and child rows of the create-task grid in line with parcels picked from those
 * already stored. PickLists describes the present rows to the pick list, and ctAddExistingParcels
 * takes the answer: it deletes rows no longer picked, then reads the new ones from the database
 * and lets addRows insert them. Remove and ApplyValue work on the current row and those related to
 * it. All of them share the grid's row array, where the role column decides what a row is, and
 * each change ends with a ReBind so that the view follows the array.
 */
#include "taskedit/parcels/CtExistingParcels.h"

#include "base/errors/ErrorBoundary.h"
#include "base/text/NumberText.h"
#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"
#include "base/model/clsTaskType.h"
#include "base/errors/modMessaging.h"
#include "base/text/TaskVocabulary.h"
#include "platform/db/QueryRows.h"
#include "platform/db/SqlDialect.h"
#include "taskedit/grid/CtCellRules.h"
#include "taskedit/grid/CtGrid.h"
#include "taskedit/grid/CtGridLayout.h"

#include <QSqlQuery>
#include <QSqlRecord>

QString CtExistingParcels::parcelId(int row) const
{
    // addRows stores NullText for a database null, so both that and an empty cell come out as "no
    // parcel id" and callers need only test isEmpty.
    QString id = m_grid.Text(row, m_state.ctGridCols.ParcelID);
    return id == NullText ? QString() : id;
}

void CtExistingParcels::PickLists(int mode, QStringList &checked, QStringList &disabled) const
{
    const long roleColumn = m_state.ctGridCols.Role;
    for (int r = 0; r < m_grid.Rows().Count(); ++r) {
        const QString role = m_grid.Text(r, roleColumn);
        const QString id = parcelId(r);
        if (mode == 1) {
            // Surviving children go into neither list in either mode; their parcel is already
            // represented by the surviving parent, which is checked here and disabled in mode 2.
            if ((role == CtRowRole::Parent || role == CtRowRole::SurvivingParent ||
                 role == CtRowRole::CondoParent) &&
                NumberText::Val(id) > 0)
                checked << id;
            else if ((role == CtRowRole::Child || role == CtRowRole::Pivot ||
                      role == CtRowRole::CondoChild) &&
                     !id.isEmpty())
                disabled << id;
        } else if (!id.isEmpty()) {
            if (role == CtRowRole::Child || role == CtRowRole::CondoChild)
                checked << id;
            else if (role == CtRowRole::SurvivingParent || role == CtRowRole::Parent ||
                     role == CtRowRole::CondoParent)
                disabled << id;
        }
    }
    // With no child to check, the first row's parcel is offered whatever its role. A grid holding
    // only parent 17 yields 17 in checked as well as in disabled.
    if (mode == 2 && checked.isEmpty() && m_grid.Rows().Count() > 0 && !parcelId(0).isEmpty())
        checked << parcelId(0);
}

void CtExistingParcels::removeHeaderWithoutChildren()
{
    const long roleColumn = m_state.ctGridCols.Role;
    // The index stays valid through the loop because nothing is deleted before it is used. A pivot
    // row does not count as a child, so it does not keep the header.
    const int header = CtGrid::HeaderRow(m_grid.Rows(), roleColumn);
    for (int r = 0; r < m_grid.Rows().Count(); ++r) {
        const QString role = m_grid.Text(r, roleColumn);
        if (role == CtRowRole::Child || role == CtRowRole::SurvivingChild || role == CtRowRole::CondoChild)
            return;
    }
    if (header >= 0)
        m_grid.Rows().DeleteRows(header, 1);
}

void CtExistingParcels::ctAddExistingParcels(const QString &ids, int mode, const clsTaskType *type)
{
    const CtGridCols &cols = m_state.ctGridCols;
    GridArray &rows = m_grid.Rows();
    // In mode 1 a surviving child goes together with its parent, as both carry the same parcel id.
    // In mode 2 it is left out of the removal because it depends on the parent's pick, but it
    // counts as present below, so its parcel is not added a second time.
    const QStringList removal =
        mode == 1 ? QStringList{Code(CtRowRole::Parent), Code(CtRowRole::SurvivingParent),
                                Code(CtRowRole::CondoParent), Code(CtRowRole::SurvivingChild)}
                  : QStringList{Code(CtRowRole::Child), Code(CtRowRole::CondoChild)};
    const QStringList presence = mode == 1
                                     ? QStringList{Code(CtRowRole::Parent), Code(CtRowRole::SurvivingParent),
                                                   Code(CtRowRole::CondoParent)}
                                     : QStringList{Code(CtRowRole::Child), Code(CtRowRole::SurvivingChild),
                                                   Code(CtRowRole::CondoChild)};
    try {
        QStringList picked;
        // Each id is rewritten as a plain whole number, so " 007" becomes "7" and compares equal
        // to the grid's text, while "abc" is dropped. Only numbers therefore reach the IN list
        // below.
        for (const QString &id : ids.split(',', Qt::SkipEmptyParts)) {
            bool whole = false;
            const qlonglong n = id.trimmed().toLongLong(&whole);
            if (whole)
                picked << QString::number(n);
        }
        // Rows no longer picked go; new children (no parcel id) stay.
        for (int r = rows.UpperBound(); r >= 0; --r) {
            const QString id = parcelId(r);
            if (removal.contains(m_grid.Text(r, cols.Role)) && !(mode == 2 && id.isEmpty()) &&
                !picked.contains(id))
                rows.DeleteRows(r, 1);
        }
        QStringList fresh;
        for (const QString &id : picked) {
            bool present = false;
            for (int r = 0; r < rows.Count() && !present; ++r)
                present = presence.contains(m_grid.Text(r, cols.Role)) && parcelId(r) == id;
            if (!present)
                fresh << id;
        }
        if (picked.isEmpty() || fresh.isEmpty()) {
            if (picked.isEmpty())
                removeHeaderWithoutChildren();
            m_grid.ReBind();
            return;
        }
        // Without a type there are no transactions to assign, so the removals above stand and
        // nothing is added.
        if (!type) {
            m_grid.ReBind();
            return;
        }
        const ProjectSql project(m_state);
        const QString sql =
            project.Convert(project.Filled("SELECT * FROM {tblParcels} WHERE {colParcelID} IN (") +
                            ProjectSql::IdList(fresh) + ")");
        QSqlQuery read = project.Select(sql);
        ProjectSql::WhileReading(sql, [&] { addRows(read, mode, *type); });
    } catch (const std::exception &e) {
        ErrorBoundary::Report(
            m_state, e, QStringLiteral("frmStart.ctAddExistingParcels"),
            {.kind = ErrorText::Kind::Sub, .notShown = QStringLiteral("the chosen parcels")});
    }
    // Also reached after an error, so the view shows whatever deletions and insertions had already
    // been made.
    m_grid.ReBind();
}

void CtExistingParcels::addRows(QSqlQuery &read, int mode, const clsTaskType &type)
{
    const CtGridCols &cols = m_state.ctGridCols;
    GridArray &rows = m_grid.Rows();
    const QSqlRecord record = read.record();
    const clsTaskType *t = &type;
    // The header is requested even when parents are added, since it marks the place to insert
    // them. If no child row turns up it is taken out again at the end.
    const int header = m_grid.ctAddChildHeader(rows, t);
    // A PTransID of -1 stands for the retire transaction. Common parcels, those with parcel type
    // 1, ignore PTransID as parents and are retired in any case.
    const long parentTransaction = type.PTransID == -1 ? m_state.retireTransTypeID : type.PTransID;
    const SqlDialect &dialect = *m_state.sqlDialect;
    const CtGridColumns &columns = m_grid.Columns();
    while (QueryRows::Next(read)) {
        // Each parent of one call goes to the same place: the last read stands first.
        const int row = mode == 1 && header != -1 ? header : rows.Count();
        rows.InsertRows(row, 1);
        for (int c = 0; c < columns.size(); ++c) {
            const QString field = columns[c].dataField;
            // Role and Transaction are worked out below and must not come from the record. Columns
            // whose field the parcels table lacks keep the value the inserted row started with.
            if (field == CtGridLayout::Role || field == CtGridLayout::Transaction ||
                field == CtGridLayout::Dirty || field == CtGridLayout::FeatureOID)
                continue;
            const int f = record.indexOf(field);
            if (f < 0)
                continue;
            const QVariant value = read.value(f);
            if (field == m_state.colPin)
                rows.SetValue(row, c, dialect.PinToText(value));
            else
                rows.SetValue(row, c, value.isNull() ? QString(NullText) : dialect.VariantToText(value));
        }
        const long parcelType = NumberText::RoundToLong(
            NumberText::Val(dialect.VariantToText(read.value(m_state.colParcelType))));
        const bool common = parcelType == 1;
        const QString role = mode == 1 ? (common ? Code(CtRowRole::CondoParent) : Code(CtRowRole::Parent))
                                       : (common ? Code(CtRowRole::CondoChild) : Code(CtRowRole::Child));
        const long transaction =
            mode == 1 ? (common ? m_state.retireTransTypeID : parentTransaction) : m_state.addTransTypeID;
        rows.SetValue(row, static_cast<int>(cols.Role), role);
        rows.SetValue(row, static_cast<int>(cols.Transaction), qlonglong(transaction));
    }
    // The surviving-parent update needs the complete set of rows, and the header is judged last
    // because a surviving child is enough to keep it.
    m_grid.ctUpdateSurvivingParent(type, rows);
    removeHeaderWithoutChildren();
}

bool CtExistingParcels::Remove(int row, bool toDoTaskOpen)
{
    GridArray &rows = m_grid.Rows();
    const long roleColumn = m_state.ctGridCols.Role;
    if (row < 0 || row >= rows.Count())
        return false;
    const QString role = m_grid.Text(row, roleColumn);
    if (toDoTaskOpen && (role == CtRowRole::Parent || role == CtRowRole::SurvivingParent)) {
        modMessaging::ShowInfo(m_state, "Parents may not be removed in an imported task.",
                               "Remove Not Allowed");
        return false;
    }
    // The id must be read before the row is deleted. If surviving parent 12 is at row 0 and its
    // copy at row 3, the copy has moved to row 2 when the search starts, so it is found by id and
    // not by position.
    const QString id = role == CtRowRole::SurvivingParent ? parcelId(row) : QString();
    rows.DeleteRows(row, 1);
    if (!id.isEmpty())
        for (int r = rows.UpperBound(); r >= 0; --r)
            if (parcelId(r) == id) {
                rows.DeleteRows(r, 1);
                break;
            }
    // Children stand below the header, so a header in last place has none left.
    if (rows.Count() > 0 && m_grid.Text(rows.UpperBound(), roleColumn) == CtRowRole::Header)
        rows.DeleteRows(rows.UpperBound(), 1);
    m_grid.ReBind();
    return true;
}

void CtExistingParcels::ApplyValue(int row, int column, const CtCellRules &rules, const clsTaskType *type)
{
    GridArray &rows = m_grid.Rows();
    const CtGridCols &cols = m_state.ctGridCols;
    if (row < 0 || row >= rows.Count() || column < 0 || column == cols.Pin)
        return;
    const QString role = m_grid.Text(row, cols.Role);
    const QString text = m_grid.Text(row, column);
    const QStringList children{Code(CtRowRole::Child), Code(CtRowRole::SurvivingChild),
                               Code(CtRowRole::CondoChild)};
    // The three child roles form one group, while a plain parent matches plain parents only. For
    // any other role, such as a surviving parent, the group stays empty and no row changes.
    QStringList group;
    if (children.contains(role))
        group = children;
    else if (role == CtRowRole::Parent)
        group = {Code(CtRowRole::Parent)};
    for (int r = 0; r < rows.Count(); ++r) {
        if (!group.contains(m_grid.Text(r, cols.Role)) || !rules.TakesInput(r, column, type))
            continue;
        // The current row passes through here too, so its own value is marked as edited like the
        // others. A changed transaction alone does not set the Dirty cell.
        rows.SetEdited(r, column, text);
        if (column != cols.Transaction && cols.Dirty >= 0)
            rows.SetValue(r, static_cast<int>(cols.Dirty), true);
    }
    m_grid.ReBind();
}
