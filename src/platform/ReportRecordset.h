#pragma once

#include <QString>
#include <QVariant>

// The rows a report prints, as the report engine reads them: columns by
// index from 0, a current row moved from the first to the last.
class ReportRecordset {
public:
    virtual ~ReportRecordset() = default;

    virtual int GetFieldCount() = 0;
    virtual QString GetFieldName(int index) = 0;
    virtual QVariant GetFieldValue(int index) = 0;
    virtual void MoveFirst() = 0;
    virtual void MoveNext() = 0;
    // How many rows there are: the engine reads rows 0 to RowCount() - 1.
    virtual int RowCount() = 0;
};
