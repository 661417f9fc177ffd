#pragma once

// The to-do queue over the outside task table. So far it reads its settings
// (ToDoTabSettings: fields separated by "|"; field 2 the to-do table, field 3
// the field mappings and field 4 the display columns, both ":" lists taken
// two by two); checking tasks out, releasing and finalizing them belong to the
// to-do subsystem.

#include <QList>
#include <QPair>
#include <QString>

struct ProgramState;

class clsToDoTasks {
public:
    // Reads the settings. True when the display columns name all six required
    // to-do columns; otherwise an information box asks for configuration.
    // A setting of fewer than five fields, or a display column named twice,
    // is reported through the error route. Either way false leaves the queue
    // unconfigured.
    bool Initialize(ProgramState &state, const QString &setting);

    bool IsConfigured() const { return m_isConfigured; }
    // True while a task of the queue is checked out.
    bool TaskIsOpen() const { return !m_openTaskID.isEmpty(); }
    QString ToDoTable() const { return m_toDoTable; }
    // To-do column → create-task grid column, in the order of the setting.
    const QList<QPair<QString, QString>> &FieldMappings() const { return m_fieldMappings; }
    // To-do column → caption, in the order of the setting.
    const QList<QPair<QString, QString>> &DisplayColumns() const { return m_displayColumns; }

private:
    void readSetting(const QString &setting, int &requiredCount);

    bool m_isConfigured = false;
    QString m_openTaskID;
    QString m_toDoTable;
    QList<QPair<QString, QString>> m_fieldMappings;
    QList<QPair<QString, QString>> m_displayColumns;
};
