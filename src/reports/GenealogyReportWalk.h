#pragma once

#include "base/text/TaskVocabulary.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

class ReportRows;
struct ProgramState;

// The genealogy report's rows: the tasks that lead to a parcel (its parent
// side) and on from it (its child side), walked through the transactions
// level by level up to a cap of tasks on each side, then every parcel of
// each task with its role, task and transaction.
class GenealogyReportWalk {
public:
    struct Settings {
        bool showChildren = true;
        int childCap = 99999;
        bool showParents = true;
        int parentCap = 99999;
        bool byTaskDate = true; // else by task id
        bool ascending = true;
    };
    enum class Outcome { Built, NoParcel, NoGenealogy };
    // A task found by the walk and the close time that found it.
    struct Task {
        qint64 id = 0;
        QVariant date;
    };

    explicit GenealogyReportWalk(ProgramState &state) : m_state(state) {}

    // Walks the parcel's genealogy and builds the rows. A failing statement
    // leaves as a DatabaseError that carries it.
    Outcome Build(const QString &pin, const Settings &settings);

    const QList<Task> &Tasks() const { return m_tasks; }
    std::shared_ptr<ReportRows> Rows() const { return m_rows; }

    // The role texts of the report; empty for a role it does not list.
    static QString RoleText(const QString &role);
    // A date as the user's short date; a text that is no date unchanged.
    static QString ShortDate(const QVariant &value);
    // Each word's first letter upper case, the rest lower case.
    static QString ProperCase(const QString &text);

private:
    QList<Task> read(const QString &sql, const QVariantList &values) const;
    // One side of the walk: the roles of the parcel's own tasks (first), of
    // a level's parcels in its tasks (inner) and in the next tasks (outer).
    struct Side {
        QList<TransactionRole> first, inner, outer;
        QString order;
        bool firstListsRepeats = false;
        bool levelCountsRepeats = false;
    };
    void childSide(qint64 parcelId, int cap);
    void parentSide(qint64 parcelId, int cap);
    void walk(const Side &side, qint64 parcelId, int cap);
    bool listed(qint64 id) const;
    void sort(const Settings &settings);
    void buildRows();
    // Each adds the codes of its roles to the statement's values, in order.
    QString firstStatement(const QList<TransactionRole> &roles, const QString &order,
                           QVariantList &values) const;
    QString levelStatement(const QList<TransactionRole> &inner, const QList<TransactionRole> &outer,
                           const QString &order, QVariantList &values) const;
    QString taskStatement() const;

    ProgramState &m_state;
    QList<Task> m_tasks;
    std::shared_ptr<ReportRows> m_rows;
};
