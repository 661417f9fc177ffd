/*
 * Loads the enabled task types from the database and answers lookups on them by name, by list
 * selection and by number of parents. GetTaskTypes runs the query and readTypes turns its rows
 * into two parallel results: the type objects and the entries of the list shown to the user. The
 * lookups work on that loaded state alone, so they find nothing until a load has succeeded. A
 * selected entry leads back to its type through the alias text, not through its position.
 */
#include "taskedit/page/TaskTypes.h"

#include "base/errors/ErrorBoundary.h"
#include "base/text/NumberText.h"
#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"
#include "base/errors/modMessaging.h"
#include "platform/db/QueryRows.h"
#include "platform/system/ProgramError.h"
#include "platform/db/SqlDialect.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The value of a named field of the row; a missing field is an error.
QVariant field(const QSqlQuery &row, const QString &name)
{
    // QSqlRecord::indexOf gives -1 for an unknown name, and reading that index would yield an
    // invalid value that passes for an empty field. Throwing stops the load instead.
    const int index = row.record().indexOf(name);
    if (index < 0)
        throw ProgramError(ErrorNumber::ItemNotFound);
    return row.value(index);
}

} // namespace

bool TaskTypes::GetTaskTypes(ProgramState &state)
{
    try {
        const ProjectSql project(state);
        // Of two types of one name the later replaces the earlier; the id
        // decides which is later, the same on every database.
        const QString sql = project.Statement("SELECT * FROM {tblTaskTypes} WHERE {colTaskTypesDisabled}=0 "
                                              "ORDER BY {colTaskTypesName} ASC, {colTaskTypesID}");
        QSqlQuery rows = project.Select(sql);
        // The old types are dropped only once the statement has been built and selected, so an
        // error up to there leaves the previous list and selection in place.
        m_items.clear();
        m_entries.clear();
        m_selected = -1;
        ProjectSql::WhileReading(sql, [&] { readTypes(state, rows); });
    } catch (const std::exception &e) {
        ErrorBoundary::Report(
            state, e, "frmStart.GetTaskTypes",
            {.kind = ErrorText::Kind::Function, .notShown = QStringLiteral("the task types")});
        return false;
    }
    if (m_items.isEmpty()) {
        modMessaging::ShowInfo(state, "Unable to start " + state.productTitle +
                                          ", because the database does not contain any task types.");
        return false;
    }
    return true;
}

void TaskTypes::readTypes(const ProgramState &state, QSqlQuery &rows)
{
    const SqlDialect &dialect = *state.sqlDialect;
    auto text = [&](const QString &name) { return dialect.VariantToText(field(rows, name)); };
    auto number = [&](const QString &name) { return NumberText::RoundToLong(NumberText::Val(text(name))); };
    while (QueryRows::Next(rows)) {
        auto type = std::make_shared<clsTaskType>();
        type->ID = number(state.colTaskTypesID);
        type->Name = text(state.colTaskTypesName);
        type->Alias = text(state.colTaskTypesAlias);
        type->Disabled = number(state.colTaskTypesDisabled);
        type->ParentsMin = number(state.colTaskTypesParentsMin);
        type->ParentsMax = number(state.colTaskTypesParentsMax);
        type->PTransID = number(state.colTaskTypesPTransID);
        type->ChildrenMin = number(state.colTaskTypesChildrenMin);
        type->ChildrenMax = number(state.colTaskTypesChildrenMax);
        type->CTransID = number(state.colTaskTypesCTransID);
        type->Pivot = number(state.colTaskTypesPivot);
        type->DefaultType = number(state.colTaskTypesDefaultType);
        type->System = number(state.colTaskTypesSystem);
        type->RetireParents = number(state.colTaskTypesRetireParents);
        type->CloneParent = number(state.colTaskTypesCloneParent);
        for (int i = 0; i < m_items.size(); ++i)
            if (m_items[i]->Name == type->Name) {
                m_items.removeAt(i);
                break;
            }
        // This test follows the removal above, so a system type named "Custom" also displaces an
        // earlier type of that name before being skipped itself.
        if (type->Name == "Custom" && type->System == 1)
            continue;
        m_items << type;
        m_entries << Entry{type->Alias, type->ID};
    }
}

// The pointer belongs to m_items. The next GetTaskTypes clears that list, so callers should look
// the type up again after a reload.
const clsTaskType *TaskTypes::ItemByName(const QString &name) const
{
    for (const auto &item : m_items)
        if (item->Name == name)
            return item.get();
    return nullptr;
}

int TaskTypes::IndexOfText(const QString &alias) const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].text == alias)
            return i;
    return -1;
}

const clsTaskType *TaskTypes::GetSelectedTaskTypeObject(long &typeId) const
{
    if (m_selected < 0)
        return nullptr;
    const Entry &entry = m_entries[m_selected];
    typeId = entry.itemData;
    // After ShowOnly the search still runs over the loaded types. If none has the entry's alias
    // the result is nullptr, although typeId already holds the entry's id.
    for (const auto &item : m_items)
        if (item->Alias == entry.text)
            return item.get();
    return nullptr;
}

const clsTaskType *TaskTypes::InitialTaskType(int parents) const
{
    for (const auto &item : m_items) {
        const clsTaskType &t = *item;
        // A type with ParentsMin 0 and ParentsMax 1 fits neither 0 nor 1 parents, since both
        // bounds must match exactly. For 3 parents a default type with ParentsMin 2 is taken;
        // ParentsMax plays no part there.
        if (parents == 0   ? t.ParentsMin == 0 && t.ParentsMax == 0
            : parents == 1 ? t.ParentsMin == 1 && t.ParentsMax == 1 && t.DefaultType == 1
                           : t.ParentsMin > 1 && t.DefaultType == 1)
            return &t;
    }
    return nullptr;
}
