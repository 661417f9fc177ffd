/*
 * Turns the texts typed under a grid's columns into clauses and tests table rows against them.
 * AddColumn picks the clause kind from the column's ADO type and parses a number or date text
 * once, so AcceptsRow only has to compare each value with a ready clause, through meets.
 * Expression writes the same clauses out as text and takes no part in the matching.
 */
#include "base/grid/GridRowFilter.h"

#include "base/text/NumberText.h"
#include "platform/db/AdoType.h"
#include "platform/fields/DateText.h"
#include "platform/system/ProgramError.h"

#include <QAbstractItemModel>
#include <QMetaType>
#include <QStringList>

namespace {

// A number as the grids show it: in the program's own form (a point before
// the decimals, no thousands separator) whatever the clerk's locale, so that
// "1.234" is never read as 1234 nor "1,234" taken for a number.
bool parseNumber(const QString &text, double &number)
{
    QVariant value;
    if (!NumberText::ReadBoundNumber(text, value))
        return false;
    number = value.toDouble();
    return true;
}

// Dates and date-times convert directly; a value of another type goes through its text and the
// reader used for typed dates. A plain date becomes the start of its day, and that is the time a
// typed time is compared with.
QDateTime dateValue(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate().startOfDay();
    return GridRowFilter::ParseDate(value.toString());
}

} // namespace

GridRowFilter::Kind GridRowFilter::KindOfAdoType(int adoType)
{
    switch (adoType) {
    case AdoType::SmallInt:
    case AdoType::Integer:
    case AdoType::Single:
    case AdoType::Double:
    case AdoType::Currency:
    case AdoType::Decimal:
    case AdoType::TinyInt:
    case AdoType::BigInt:
    case AdoType::Numeric:
    case 139: // variable-length numeric
        return Kind::Number;
    case AdoType::Date:
    case AdoType::DBDate:
    case AdoType::DBTime:
    case AdoType::DBTimeStamp:
        return Kind::Date;
    case AdoType::Binary:
    case AdoType::VarBinary:
    case AdoType::LongVarBinary:
        return Kind::Binary;
    default:
        return Kind::Text;
    }
}

QDateTime GridRowFilter::ParseDate(const QString &text, bool *hasTime)
{
    // The program's one reading of a date a clerk types, as the grids show
    // dates, ISO and the stored forms too.
    return DateText::ReadShown(text, hasTime);
}

void GridRowFilter::AddColumn(int column, const QString &dataField, int adoType, const QString &filterText,
                              const QString &dateForm)
{
    if (filterText.trimmed().isEmpty())
        return;
    // The number, date and wholeDay members keep their defaults here and are filled below for the
    // kinds that use them. m_clauses is untouched until the append at the end, so a throw leaves
    // the earlier clauses as they were.
    Clause clause{column, dataField, KindOfAdoType(adoType), filterText};
    if (clause.kind == Kind::Binary)
        throw ProgramError(ErrorNumber::FilterRefused,
                           QStringLiteral("The filter cannot be applied to a column of this kind."));
    if (clause.kind == Kind::Number && !parseNumber(filterText, clause.number))
        throw ProgramError(ErrorNumber::InvalidArgument);
    if (clause.kind == Kind::Date) {
        bool hasTime = false;
        clause.date = dateForm.isEmpty() ? ParseDate(filterText, &hasTime)
                                         : DateText::ReadForField(filterText, dateForm, &hasTime);
        // Unlike a text that is no number, which throws, this leaves the column unfiltered.
        if (!clause.date.isValid())
            return;
        clause.wholeDay = !hasTime;
    }
    m_clauses << clause;
}

// Uses the typed text, not the parsed value: "ab" on a text field Name, then "5" on a numeric
// field Qty, gives [Name] LIKE '*ab*' AND [Qty] = 5. Without clauses the result is empty.
QString GridRowFilter::Expression() const
{
    QStringList parts;
    for (const Clause &c : m_clauses) {
        const QString field = u'[' + c.field + u']';
        if (c.kind == Kind::Number)
            parts << field + QStringLiteral(" = ") + c.text;
        else if (c.kind == Kind::Date)
            parts << field + QStringLiteral(" = #") + c.text + u'#';
        else
            parts << field + QStringLiteral(" LIKE '*") + c.text + QStringLiteral("*'");
    }
    return parts.join(QStringLiteral(" AND "));
}

bool GridRowFilter::AcceptsRow(const QAbstractItemModel &model, int row, const QModelIndex &parent) const
{
    // The first clause not met ends the test; with no clauses every row is accepted.
    for (const Clause &c : m_clauses) {
        if (!meets(c, model.data(model.index(row, c.column, parent), Qt::EditRole)))
            return false;
    }
    return true;
}

bool GridRowFilter::meets(const Clause &clause, const QVariant &value)
{
    // Tested before any conversion, so that a null is not compared as a 0 or an empty text.
    if (value.isNull())
        return false;
    switch (clause.kind) {
    case Kind::Number: {
        bool ok = false;
        const double number = value.toDouble(&ok);
        return ok && number == clause.number;
    }
    case Kind::Date: {
        const QDateTime when = dateValue(value);
        if (!when.isValid())
            return false;
        if (clause.wholeDay)
            return when.date() == clause.date.date();
        // The grids show a time to the second.
        const QTime time = when.time();
        // The value's milliseconds are dropped before comparing: 10:15:30.400 meets a typed
        // 10:15:30.
        return when.date() == clause.date.date() &&
               QTime(time.hour(), time.minute(), time.second()) == clause.date.time();
    }
    case Kind::Text:
        return value.toString().contains(clause.text, Qt::CaseInsensitive);
    case Kind::Binary: // never a clause: AddColumn refuses it
        break;
    }
    return false;
}
