#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include "base/state/TableColumnNames.h"

// The statement texts the program writes with placeholders for its
// configured names ("SELECT {colPin} FROM {tblParcels} WHERE {colParcelID} = ?"),
// filled by ProjectSql and kept, so that a statement's text is filled once
// for the connection. The kept texts are per thread and start afresh
// whenever the connection, its kind of database or the state's table and
// column names differ from the ones they were filled for (another project, a
// test's own names).
class StatementTexts {
public:
    // The texts kept for the connection, its kind and names.
    static StatementTexts &For(const QString &connection, long type, const TableColumnNames &names);
    // The filled text of a statement's text, or null when it is not kept.
    const QString *Find(const QString &text) const;
    // Keeps the filled text of a statement's text.
    const QString &Add(const QString &text, const QString &filled);

    // The member of the names a placeholder's name names ("colPin"), or null
    // for a name that is none of them.
    static const QString *Named(const TableColumnNames &names, QStringView name);

private:
    QString m_connection;
    long m_type = -1;
    TableColumnNames m_names;
    QHash<QString, QString> m_texts;
};
