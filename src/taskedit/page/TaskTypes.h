#pragma once

// The task types of the project: the enabled rows of "TaskTypes" in the
// order of their names, kept by Name (case-sensitive), and the entries of the
// task-type list "cboCtTaskTypes" (text the alias, item data the id) with the
// list's selection. The page shows the list; this holds it.

#include "base/model/clsTaskType.h"

#include <QList>
#include <QString>

#include <memory>

class QSqlQuery;
struct ProgramState;

class TaskTypes {
public:
    struct Entry {
        QString text;
        long itemData = 0;
    };

    // Loads the enabled types in place of the present ones (the list
    // unselected). False after the information box when there is none, or
    // after the error report.
    bool GetTaskTypes(ProgramState &state);

    // The loaded types in load order.
    const QList<std::shared_ptr<clsTaskType>> &Items() const { return m_items; }
    const clsTaskType *ItemByName(const QString &name) const;

    const QList<Entry> &Entries() const { return m_entries; }
    int SelectedIndex() const { return m_selected; }
    // Selects an entry (-1 none).
    void Select(int index) { m_selected = index >= 0 && index < m_entries.size() ? index : -1; }
    // The list holds the one entry of the type, selected (an opened to-do
    // task); the loaded types stay.
    void ShowOnly(const clsTaskType &type)
    {
        m_entries = {Entry{type.Alias, type.ID}};
        m_selected = 0;
    }
    // The first entry whose text is the alias; -1 when none.
    int IndexOfText(const QString &alias) const;

    // The type of the selected entry, found by its text; nullptr when none.
    // typeId receives the entry's item data when an entry is selected.
    const clsTaskType *GetSelectedTaskTypeObject(long &typeId) const;
    // The default type for n parents: the first type with no parents for 0,
    // exactly one parent and DefaultType 1 for 1, at least two parents and
    // DefaultType 1 for more; nullptr when none fits.
    const clsTaskType *InitialTaskType(int parents) const;

private:
    // Takes the types from the rows of the task-types statement.
    void readTypes(const ProgramState &state, QSqlQuery &rows);

    QList<std::shared_ptr<clsTaskType>> m_items;
    QList<Entry> m_entries;
    int m_selected = -1;
};
