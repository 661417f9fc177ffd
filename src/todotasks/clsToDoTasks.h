#pragma once

// The to-do queue over the outside task table: the program's only access to
// it. It reads its settings (ToDoTabSettings: fields separated by "|"; field 2
// the to-do table, field 3 the field mappings and field 4 the display
// columns, both ":" lists taken two by two), checks a task out for the
// current user, gives it back (release), marks it done (finalize), and
// ignores or deletes a task. While a task is checked out it holds the task's
// id, type, parents and the values it carries for new parcels.
//
// Every value from the table or the user (task ids, the user name) reaches
// SQL bound. A check-out is one conditional UPDATE (a waiting task, or one
// the same user holds) whose row count decides, so two programs that check
// out one task at once cannot both get it. Release, finalize, ignore and
// delete are conditional in the same way: each names the status (and holder)
// it expects, and when another program changed the task in between nothing
// is written and the user is told what became of it.

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QStringList>

#include <optional>

struct ProgramState;

class clsToDoTasks : public QObject {
    Q_OBJECT
public:
    // One column mapping of the task import: a to-do column, the create-task
    // grid column (data field) that receives its value, and the value read
    // from the checked-out task's first row.
    struct FieldMapping {
        QString SourceColumn;
        QString TargetColumn;
        QString Value;
    };

    // The to-do table's fixed columns.
    static const QString MR_TASKID;
    static const QString MR_TASKTYPE;
    static const QString MR_PARENT;
    static const QString MR_STATUS;
    static const QString MR_TIMEOPEN;
    static const QString MR_USEROPEN;
    static const QString MR_TIMECLOSE;
    static const QString MR_USERCLOSE;
    static const QString MR_RECORDEDDATE;

    // ToDoStatus.
    enum Status { Pending = 0, Open = 1, Finalized = 2, Ignored = 3 };

    // Reads the settings. True when the display columns name all six required
    // to-do columns; otherwise an information box asks for configuration.
    // A setting of fewer than five fields, or a display column named twice,
    // is reported through the error route. Either way false leaves the queue
    // unconfigured.
    bool Initialize(ProgramState &state, const QString &setting);

    // Checks the task out for the current user; true when it is now the open
    // task. Asks first when another task is open.
    bool CheckOutTask(const QString &taskId);
    // Deletes a task that is not open, after confirmation.
    void DeleteTask(const QString &taskId);
    // Marks the open task finalized and forgets it.
    void FinalizeTask();
    // Marks a task that is not open as ignored.
    void IgnoreTask(const QString &taskId);
    // Returns the open task to pending and forgets it.
    void ReleaseTask();

    bool IsConfigured() const { return m_isConfigured; }
    // True while a task of the queue is checked out.
    bool TaskIsOpen() const { return !m_openTaskID.isEmpty(); }
    QString OpenTaskID() const { return m_openTaskID; }
    QString TaskType() const { return m_taskType; }
    // The open task's non-empty parents, one per row as read, duplicates kept.
    const QVariantList &TaskParents() const { return m_taskParents; }
    QString CurrentUser() const { return m_currentUser; }
    QString ToDoTable() const { return m_toDoTable; }
    // The columns that give each row of the to-do table its own place, in
    // the order the rows were stored: the table's primary key, else a unique
    // index over whole columns, read once (none when it has neither, or its
    // read fails).
    const QStringList &RowKey();
    // In the order of the setting's field 3.
    const QList<FieldMapping> &FieldMappings() const { return m_fieldMappings; }
    // To-do column → caption, in the order of the setting.
    const QList<QPair<QString, QString>> &DisplayColumns() const { return m_displayColumns; }

    // The user the queue works for; Initialize takes the logon name.
    void SetCurrentUser(const QString &user) { m_currentUser = user; }

signals:
    // The queue made a change (the to-do grid refreshes).
    void Changed();

private:
    struct TaskRows {
        QList<QVariantMap> rows;
        bool read = false;
    };

    void readSetting(const QString &setting, int &requiredCount);
    // Every row of a task, of any status; read is false after a reported error.
    TaskRows GetTask(const QString &taskId);
    // The rows' first status is Open: shows the refusal and gives true.
    bool refusedAsOpen(const TaskRows &task, const QString &text, const QString &caption);
    bool foundOrWarned(const TaskRows &task);
    // What a state change that found the task changed tells the user: the
    // action ("delete"), the task and the box's caption.
    struct Refusal {
        QString action;
        QString taskId;
        QString caption;
    };
    // Runs a converted statement that names the rows it expects (their
    // status and holder) and keeps its change only when it changed exactly
    // `rows` rows; otherwise nothing is written and the user is told what
    // became of the task. True when the change was kept.
    bool changeAsExpected(const QString &statement, const QVariantList &values, int rows,
                          const Refusal &refusal);
    void explainLostChange(const Refusal &refusal);
    // The condition that the status is the one read (Null included); its
    // value is appended to the values.
    QString statusIs(const QVariant &status, QVariantList &values) const;
    // The condition that the task is open and held by the current user.
    QString heldByTheUser(QVariantList &values) const;
    void takeOpenTask(const QList<QVariantMap> &rows);
    void forgetOpenTask();
    // Tells apart why a check-out changed no row, with a message.
    void explainRefusedCheckOut(const QString &taskId);
    void refresh();
    // The present time and a status, as the statements bind them.
    QVariant now() const;
    static QVariant status(Status code);
    QString quoted(const QString &name) const;
    // ", " and the quoted row key, to follow an ORDER BY; empty without one.
    QString rowOrder();

    ProgramState *m_state = nullptr;
    bool m_isConfigured = false;
    QString m_currentUser;
    QString m_openTaskID;
    // The rows the check-out claimed; a release or finalize changes as many.
    int m_openTaskRows = 0;
    QString m_taskType;
    QVariantList m_taskParents;
    QString m_toDoTable;
    std::optional<QStringList> m_rowKey;
    QList<FieldMapping> m_fieldMappings;
    QList<QPair<QString, QString>> m_displayColumns;
};
