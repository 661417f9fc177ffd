#pragma once

#include "reports/clsReport.h"
#include "platform/system/ErrorNumbers.h"

#include "base/services/TabObject.h"

#include <QList>
#include <QSet>
#include <QStringList>

class clsLinkedView;

// The cross-reference against the linked views: a report request that is
// also its own rows. initData keeps, of the rows of its query, the parcels
// that at least one linked view lacks, with a Y/N column per view.
class clsReportCAMAXRef : public clsReport, public ReportRecordset {
public:
    static constexpr long CannotReadView =
        ErrorNumber::ConnectionCannotBeUsed; // the connection cannot be used

    // The page objects whose linked views are asked, in their order.
    explicit clsReportCAMAXRef(const QList<std::shared_ptr<TabObject>> &tabObjects);

    // Builds the columns and rows from rptRS, read once from its first row
    // to its last.
    void initData();

    int GetFieldCount() override { return static_cast<int>(m_colFieldNames.size()); }
    QString GetFieldName(int index) override;
    QVariant GetFieldValue(int index) override;
    bool MoveToRow(int row) override;
    void MoveFirst() { m_lCurrentRow = 0; }
    void MoveNext();
    int RowCount() const { return static_cast<int>(m_colRows.size()); }

    // The rest of the record source the report engine may use.
    static int GetFieldType(int) { return 8; }
    static int GetFieldSize(int) { return 50; }
    void MoveLast() { m_lCurrentRow = RowCount() - 1; }
    void MovePrevious();
    bool BegOfFile() const { return m_lCurrentRow == 0; }
    bool EndOfFile() const { return m_lCurrentRow >= m_colRows.size() - 1; }
    long GetBookmark() const { return m_lCurrentRow; }
    void SetBookmark(long row);

private:
    static QSet<QString> relatedValues(clsLinkedView &view, const QStringList &keys);

    const QList<std::shared_ptr<TabObject>> &m_tabObjects;
    QStringList m_colFieldNames;
    QStringList m_colRows;
    long m_lCurrentRow = 0;
    bool m_rowsRead = false;
};
