/*
 * Turns a report's name, the chosen segment values and the configured column names into a SELECT
 * with placeholders and the values to bind to it. Build picks the builder by the lower-cased name;
 * the builder has segmentConditions write the conditions together with their values, then adds its
 * own columns and order. Alongside, the labels' text grows in replaceFields, where the order of
 * appending matters. The functions are static and work on Input and Output alone, so nothing
 * carries over from one call to the next.
 */
#include "reports/ReportQueryBuilder.h"

#include "platform/system/ErrorNumbers.h"
#include "base/text/TaskVocabulary.h"

#include <stdexcept>

namespace {

const QString Crlf = QStringLiteral("\r\n");

} // namespace

bool ReportQueryBuilder::OldFilterOn(const QString &pattern)
{
    // An empty pattern still counts as a filter: it becomes LIKE '%', which passes over rows whose
    // old number is null.
    return pattern.compare(QLatin1String("(Any)"), Qt::CaseInsensitive) != 0;
}

ReportQueryBuilder::Output ReportQueryBuilder::Build(const Input &in)
{
    const QString name = in.reportName.toLower();
    if (name == QLatin1String("countmax"))
        return counts(in, true);
    if (name == QLatin1String("countmin"))
        return counts(in, false);
    if (name == QLatin1String("unlinked"))
        return unlinked(in);
    if (name == QLatin1String("xref"))
        return crossReference(in, true);
    if (name == QLatin1String("camaxref"))
        return cama(in);
    if (name == QLatin1String("export"))
        return crossReference(in, false);
    // An unknown name gives an output with known false and no statement.
    return {};
}

QString ReportQueryBuilder::header(const Input &in)
{
    // The text ends with the area label still open, so the lines appended next become its value.
    // It must therefore be written before the conditions are built.
    return QStringLiteral("lblcounty|") + in.county + QStringLiteral(", ") + in.stateCode +
           QStringLiteral("|lblarea|");
}

QString ReportQueryBuilder::areaLine(const Input &in, int k)
{
    return in.segments.at(k).name + u' ' + in.chosen.value(k) + Crlf;
}

// The parcel number rebuilt from its stored pieces: a dash between two
// segments where the later one has no offset.
QString ReportQueryBuilder::expression(const Input &in, const QString &form, bool positiveOnly)
{
    QString e;
    for (int k = 0; k < in.segments.size(); ++k) {
        const Segment &s = in.segments.at(k);
        if (positiveOnly && s.start < 0)
            continue;
        // Two segments at 1 and 4 with lengths 2 and 3, the second with offset 0, give the pieces
        // (1,2) and (4,3) joined by '-'. With another offset they are joined directly.
        if (k > 0)
            e += s.offset == 0 ? QStringLiteral(" + '-' + ") : QStringLiteral(" + ");
        e += form.arg(s.Position()).arg(s.length);
    }
    return e;
}

QStringList ReportQueryBuilder::segmentConditions(const Input &in, int first, bool placedOnly,
                                                  const QString &piece, QVariantList &values,
                                                  QString *replaceFields)
{
    const QString p = in.quote(in.pin);
    // The chosen run from the first segment, while each lies right after
    // the one before it in the stored number.
    QString prefix;
    int prefixSegments = 0;
    // A range can stand only for a run that starts at the first segment, and only where the input
    // supplies the comparisons.
    if (first == 0 && !in.pinRange.atOrAbove.isEmpty()) {
        for (int k = 0; k < in.segments.size() && chosen(in, k); ++k) {
            const Segment &s = in.segments.at(k);
            // Positions count from 1, so the next segment must begin at prefix.size() + 1, and its
            // value must fill its whole length; otherwise the characters after it would stand at
            // the wrong places in the prefix.
            if (s.start < 0 || s.Position() != prefix.size() + 1 || in.chosen.at(k).size() != s.length)
                break;
            prefix += in.chosen.at(k);
            ++prefixSegments;
        }
        // The upper bound needs the character code after the last one. From 0xD7FF on that would
        // be a surrogate, or overflow at 0xFFFF, so the segments fall back to their pieces.
        if (!prefix.isEmpty() && prefix.back().unicode() >= 0xD7FF)
            prefix.clear(), prefixSegments = 0;
    }
    QStringList conditions;
    if (prefixSegments > 0) {
        conditions << p + in.pinRange.atOrAbove + QStringLiteral("? AND ") + p + in.pinRange.below + u'?';
        // The upper bound is the prefix with its last character raised by one: "12" and "045" make
        // "12045", and the range runs from "12045" up to but without "12046", which holds just the
        // numbers that begin with the prefix.
        values << prefix << prefix.chopped(1) + QChar(prefix.back().unicode() + 1);
    }
    for (int k = first; k < in.segments.size(); ++k) {
        const Segment &s = in.segments.at(k);
        if (!chosen(in, k) || (placedOnly && s.start < 0))
            continue;
        // Segments covered by the range need no piece of their own, but their area lines are still
        // written below.
        if (k >= prefixSegments) {
            conditions << piece.arg(p).arg(s.Position()).arg(s.length);
            values << in.chosen.at(k);
        }
        if (replaceFields)
            *replaceFields += areaLine(in, k);
    }
    return conditions;
}

ReportQueryBuilder::Output ReportQueryBuilder::counts(const Input &in, bool max)
{
    Output out{true};
    out.replaceFields = header(in);
    // With a MAXGRANULARITY of 3, countmax groups by the third segment and countmin by the second.
    // With 1, countmin has no segment to group by and the check below throws.
    const int g = max ? in.maxGranularity : in.maxGranularity - 1;
    if (g < 1 || g > in.segments.size())
        throw std::out_of_range(ErrorNumber::Text(ErrorNumber::SubscriptOutOfRange).toStdString());
    const Segment &group = in.segments.at(g - 1);
    const QString b =
        QStringLiteral("SUBSTRING(%1, %2,%3)").arg(in.quote(in.pin)).arg(group.Position()).arg(group.length);
    // The active test is written into the text, so the values hold the segment conditions' entries
    // alone.
    QString w =
        QStringLiteral(" WHERE ") + in.quote(in.active) + QLatin1Char('=') + Literal(ParcelActive::Yes);
    for (const QString &condition : segmentConditions(
             in, 0, false, QStringLiteral("SUBSTRING(%1, %2,%3) = ?"), out.values, &out.replaceFields))
        w += QStringLiteral(" AND ") + condition;
    out.sql = QStringLiteral("SELECT ") + b + QStringLiteral(" AS MRA_REPORTS_BLOCK, COUNT(") + b +
              QStringLiteral(") AS MRA_REPORTS_BLOCK_COUNT FROM ") + in.quote(in.table) + w +
              QStringLiteral(" GROUP BY ") + b + QStringLiteral(" ORDER BY ") + b;
    // The total shares the WHERE of the grouped statement, so it takes the same values in the same
    // order.
    out.totalSql = QStringLiteral("SELECT COUNT(*) FROM ") + in.quote(in.table) + w;
    out.totalValues = out.values;
    return out;
}

ReportQueryBuilder::Output ReportQueryBuilder::unlinked(const Input &in)
{
    Output out{true};
    out.replaceFields = header(in);
    const QString q = in.quote(in.pin);
    out.sql = QStringLiteral("SELECT ") +
              expression(in, QStringLiteral("SUBSTRING(") + q + QStringLiteral(",%1,%2)"), false) +
              QStringLiteral(" As MRA_REPORTS_PIN, ") + in.quote(in.old) +
              QStringLiteral(" As MRA_REPORTS_OLD FROM ") + in.quote(in.table) + QStringLiteral(" WHERE ") +
              in.quote(in.status) + QStringLiteral(" IS NULL AND ") + in.quote(in.active) + QLatin1Char('=') +
              Literal(ParcelActive::Yes);
    for (const QString &condition : segmentConditions(in, 0, false, QStringLiteral("SUBSTRING(%1,%2,%3)=?"),
                                                      out.values, &out.replaceFields))
        out.sql += QStringLiteral(" AND ") + condition;
    // Sorted by the stored number, not by the rebuilt text with its dashes.
    out.sql += QStringLiteral(" ORDER BY ") + q;
    return out;
}

// "xref" with its header labels, "export" without.
ReportQueryBuilder::Output ReportQueryBuilder::crossReference(const Input &in, bool withLabels)
{
    Output out{true};
    if (withLabels)
        out.replaceFields = header(in);
    const QString p = in.quote(in.pin);
    // Without labels the null pointer keeps the area lines out, while the conditions stay the
    // same.
    QStringList conditions = segmentConditions(in, 0, true, QStringLiteral("SUBSTRING(%1,%2,%3)=?"),
                                               out.values, withLabels ? &out.replaceFields : nullptr);
    if (OldFilterOn(in.oldPattern)) {
        // The value bound ends in '%' and the label shows '*': a pattern of "12" binds "12%" and
        // reads LIKE '12*' in the header.
        conditions << in.quote(in.old) + QStringLiteral(" LIKE ?");
        out.values << in.oldPattern + u'%';
        if (withLabels)
            out.replaceFields +=
                u'[' + in.old + QStringLiteral("] LIKE '") + in.oldPattern + QStringLiteral("*'") + Crlf;
    }
    out.sql = QStringLiteral("SELECT ") +
              expression(in, QStringLiteral("SUBSTRING(") + p + QStringLiteral(",%1,%2)"), true) +
              QStringLiteral(" As MRA_REPORTS_PIN, ") + in.quote(in.old) +
              QStringLiteral(" As MRA_REPORTS_OLD FROM ") + in.quote(in.table);
    // There is no test on the active column here, so with nothing chosen and no old-number filter
    // the report lists the whole table.
    if (!conditions.isEmpty())
        out.sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    out.sql += QStringLiteral(" ORDER BY ") + p;
    return out;
}

ReportQueryBuilder::Output ReportQueryBuilder::cama(const Input &in)
{
    Output out{true};
    out.replaceFields = header(in);
    const QString p = in.quote(in.pin);
    // INITIALGRANULARITY counts from 1: a setting of 3 starts at index 2 and ignores choices in
    // the first two segments, while 0 and 1 both start at the first. A later start also rules out
    // the PIN range.
    QStringList conditions =
        segmentConditions(in, qMax(in.initialGranularity, 1) - 1, true,
                          QStringLiteral("SUBSTRING(%1, %2,%3) = ?"), out.values, &out.replaceFields);
    if (OldFilterOn(in.oldPattern)) {
        conditions << in.quote(in.old) + QStringLiteral(" LIKE ?");
        out.values << in.oldPattern + u'%';
        out.replaceFields +=
            u'[' + in.old + QStringLiteral("] LIKE '") + in.oldPattern + QStringLiteral("*'") + Crlf;
    }
    out.sql = QStringLiteral("SELECT ") +
              expression(in, QStringLiteral("SUBSTRING(") + p + QStringLiteral(", %1,%2)"), true) +
              QStringLiteral(" as MRA_REPORTS_PIN, ") + in.quote(in.status) +
              QStringLiteral(" as MRA_REPORTS_ONMAP FROM ") + in.quote(in.table);
    if (!conditions.isEmpty())
        out.sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    out.sql += QStringLiteral(" ORDER BY ") + p;
    // The labels are numbered from 1, and the leading bar ends the text before them.
    for (int m = 0; m < in.linkedViewCaptions.size(); ++m)
        out.replaceFields += QStringLiteral("|lblCAMA%1|").arg(m + 1) + in.linkedViewCaptions.at(m);
    return out;
}
