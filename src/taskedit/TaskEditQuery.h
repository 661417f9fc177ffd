#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

struct ProgramState;

// The statements of task editing: quoted names, the base dialect converted
// for the open database, read forward-only on the project connection.
class TaskEditQuery {
public:
    explicit TaskEditQuery(ProgramState &state) : m_state(state) {}

    QString Quote(const QString &name) const;
    // The statement converted for the open database.
    QString Convert(const QString &sql) const;
    // Runs a converted statement with its values bound; throws
    // DatabaseError naming it.
    QSqlQuery Run(const QString &convertedSql, const QVariantList &values = {}) const;

private:
    ProgramState &m_state;
};
