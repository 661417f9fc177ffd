#pragma once

#include <QString>
#include <QVariant>

// The rows a report prints, as the report engine reads them: columns by
// index from 0, a current row chosen by its index.
class ReportRecordset {
public:
    virtual ~ReportRecordset() = default;

    virtual int GetFieldCount() = 0;
    virtual QString GetFieldName(int index) = 0;
    virtual QVariant GetFieldValue(int index) = 0;
    // Makes the row of that index, from 0, the current one; false when the
    // rows end before it. Stepping forward one row at a time is the cheap
    // move: a source that reads its rows once may read them again from the
    // first to go back.
    virtual bool MoveToRow(int row) = 0;
    // Lets go of what the rows hold open (a running statement); the next
    // move opens it again.
    virtual void Release() {}
};
