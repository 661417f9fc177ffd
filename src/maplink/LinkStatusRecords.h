#pragma once

// Keeps the parcels' link status and their link transactions in the database
// in step with what the map listener reports. Ids and PINs come from the
// listener: ids enter a statement only as whole numbers parsed here, PINs only
// as bound values.

#include "base/ProjectSql.h"

#include <QList>
#include <QStringView>
#include <QVariantList>

#include <functional>
#include <QString>

class QSqlQuery;
struct ProgramState;

class LinkStatusRecords {
public:
    explicit LinkStatusRecords(ProgramState &state);

    // Sets the link status "L" (NULL when unlinking) of the listed parcel ids.
    void UpdateParcelStatus(const QString &idList, bool unlink);
    // The same for a list of PINs; PINs that match no parcel are left out.
    void UpdateParcelStatusByPins(const QString &pinList, bool unlink);
    // Closes the open link transactions ("L", no TimeClose) of the listed parcels.
    void CloseLinkTransaction(const QString &idList);

    // The whole numbers of a comma list; pieces that are not whole numbers
    // are left out.
    static QList<qint64> ParseIds(const QString &idList);
    // Hands the whole numbers of a comma list to `batch` in order, at most
    // BatchSize at a time, reading the list as it goes (pieces that are not
    // whole numbers left out).
    static constexpr int BatchSize = 1000;
    static void ForEachBatch(QStringView idList, const std::function<void(const QList<qint64> &)> &batch);
    // Whether the text is blank or every piece of it a whole number.
    static bool IsIdList(QStringView idList);

private:
    // Runs the statement; a failure is reported as the procedure's, and gives false.
    bool run(QSqlQuery &query, const QString &procedure, const QString &sql, const QVariantList &values = {});

    ProgramState &m_state;
    ProjectSql m_sql;
};
