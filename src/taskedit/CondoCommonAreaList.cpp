/*
 * Builds the chooser entries in one pass over the parcel rows, finding each column by the name the
 * program state holds and turning its value into text through the SQL dialect.
 */
#include "taskedit/CondoCommonAreaList.h"

#include "base/NumberText.h"
#include "base/ProgramState.h"
#include "platform/ProgramError.h"
#include "platform/SqlDialect.h"

namespace {

const long kCommonArea = 1;

// QSqlRecord gives an invalid QVariant for a bad index, so a missing column is turned into an
// error here instead of passing as an empty value.
QVariant cell(const QSqlRecord &row, const QString &column)
{
    const int index = row.indexOf(column);
    if (index < 0)
        throw ProgramError(3265, QStringLiteral("Item cannot be found in the collection corresponding to the "
                                                "requested name or ordinal."));
    return row.value(index);
}

} // namespace

QList<CondoCommonAreaList::Entry> CondoCommonAreaList::Entries(const ProgramState &state,
                                                               const QList<QSqlRecord> &rows)
{
    const SqlDialect &dialect = *state.sqlDialect;
    QList<Entry> entries;
    int unnamed = 1;
    for (const QSqlRecord &row : rows) {
        const double type = NumberText::Val(dialect.VariantToText(cell(row, state.colParcelType)));
        // Only the type column is read before this test, so a skipped row needs no others.
        if (NumberText::RoundToLong(type) != kCommonArea)
            continue;
        Entry entry;
        entry.pin = dialect.PinToText(cell(row, state.colPin));
        entry.id =
            NumberText::RoundToLong(NumberText::Val(dialect.VariantToText(cell(row, state.colParcelID))));
        QString name = dialect.VariantToText(cell(row, state.colSubName));
        // Unnamed, Pool, unnamed become CONDO COMMON AREA1, Pool and CONDO COMMON AREA2; a named
        // row leaves the counter alone.
        if (name.isEmpty())
            name = QStringLiteral("CONDO COMMON AREA") + QString::number(unnamed++);
        entry.text = entry.pin + QStringLiteral(" (") + name + QLatin1Char(')');
        entries.append(entry);
    }
    return entries;
}
