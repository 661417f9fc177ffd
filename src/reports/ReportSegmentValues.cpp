/*
 * Builds and runs the statement that lists the values one PIN segment can take under the values
 * chosen above it. For tries seek first, and an empty statement from it means that distinct must
 * serve instead. Values runs whichever statement came back and collects its first column. Both
 * builders take the segment positions from the "Database" format and hand back the bound values in
 * the order of their placeholders.
 */
#include "reports/ReportSegmentValues.h"

#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"
#include "platform/db/DatabaseType.h"
#include "platform/db/QueryRows.h"
#include "platform/pin/PinGlyph.h"
#include "platform/pin/PinGlyphs.h"

#include <QSqlQuery>

namespace {

const PinGlyph &storedFormat(const ProgramState &state)
{
    return state.pinGlyphs->Item(QStringLiteral("Database"));
}

QString number(int n)
{
    return QString::number(n);
}

} // namespace

ReportSegmentValues::Statement ReportSegmentValues::For(int segment, const QStringList &chosen) const
{
    Statement s = seek(segment, chosen);
    return s.sql.isEmpty() ? distinct(segment, chosen) : s;
}

QStringList ReportSegmentValues::Values(int segment, const QStringList &chosen) const
{
    // The statement is already in the open database's dialect, so it goes to Select without
    // another Convert.
    const Statement s = For(segment, chosen);
    const ProjectSql sql(m_state);
    QSqlQuery query = sql.Select(s.sql, s.values);
    QStringList values;
    ProjectSql::WhileReading(s.sql, [&] {
        while (QueryRows::Next(query))
            values << query.value(0).toString();
    });
    return values;
}

// Each step the least complete PIN at or above the previous value's key with
// its last character raised by one, within the chosen values' prefix;
// comparisons by the characters' codes (PostgreSQL: the pattern operators
// that its PIN index serves). Empty where the segments do not follow one
// another from the start of the stored number.
ReportSegmentValues::Statement ReportSegmentValues::seek(int segment, const QStringList &chosen) const
{
    const bool postgres = m_state.databaseType == DatabaseType::PostgreSQL;
    if (!postgres && m_state.databaseType != DatabaseType::SQLite)
        return {};
    const PinGlyph &format = storedFormat(m_state);
    if (segment < 0 || segment >= format.Fields().Count() || chosen.size() < segment)
        return {};
    QString prefix;
    int end = 0;
    for (int j = 0; j <= segment; ++j) {
        const GlyphField &field = format.Fields().Item(j + 1);
        // The fields must join without a gap, because a key is one piece cut from the start of the
        // PIN. With fields of 2 and 3 characters, the second must start at 3, and end then becomes
        // 5.
        if (field.DatabaseStart() != end + 1 || field.DatabaseLength() < 1)
            return {};
        end += field.DatabaseLength();
        if (j < segment) {
            // A chosen value of another length would shift all that follows it in the prefix, so
            // that it no longer matched the stored positions.
            if (chosen.at(j).size() != field.DatabaseLength())
                return {};
            prefix += chosen.at(j);
        }
    }
    // The last character is raised by one further down. After 0xD7FF come the surrogates, which
    // are not characters on their own, so such a prefix goes to the DISTINCT statement.
    if (!prefix.isEmpty() && prefix.back().unicode() >= 0xD7FF)
        return {};
    const ProjectSql sql(m_state);
    const QString pin = sql.Filled(QStringLiteral("{colPin}"));
    const QString table = sql.Filled(QStringLiteral("{tblParcels}"));
    const QString ge = postgres ? QStringLiteral(" ~>=~ ") : QStringLiteral(" >= ");
    const QString lt = postgres ? QStringLiteral(" ~<~ ") : QStringLiteral(" < ");
    const QString byPin = postgres ? QStringLiteral(" USING ~<~") : QString();
    const int n = format.Length();
    // Counts bytes, not characters: for a format of 10 characters, PINs of 10 or 20 bytes are
    // taken and the rest are passed over.
    const QString complete = (postgres ? QLatin1String("OCTET_LENGTH(") + pin + QLatin1Char(')')
                                       : QLatin1String("LENGTH(CAST(") + pin + QLatin1String(" AS BLOB))")) +
                             QLatin1String(" IN (") + number(n) + QLatin1Char(',') + number(2 * n) +
                             QLatin1Char(')');
    const QString key = QStringLiteral("\"Seek\".\"Key\"");
    // Raising the key's last character skips every PIN that begins with the key: after "012" the
    // search goes on from "013", and after "019" from "01:", as the colon follows 9 in the
    // character codes. This holds only while PINs are compared by those codes, hence the operators
    // chosen above.
    const QString successor =
        postgres ? QLatin1String("(LEFT(") + key + QLatin1String(", -1) || CHR(ASCII(RIGHT(") + key +
                       QLatin1String(", 1)) + 1))")
                 : QLatin1String("(SUBSTR(") + key + QLatin1String(", 1, LENGTH(") + key +
                       QLatin1String(") - 1) || CHAR(UNICODE(SUBSTR(") + key + QLatin1String(", -1)) + 1))");
    Statement s;
    QString upper;
    if (!prefix.isEmpty())
        upper = QLatin1String(" AND ") + pin + lt + QLatin1Char('?');
    // The first text above all PINs with this prefix: "12" gives "13", so the search stays within
    // PINs from "12" up to but not including "13".
    const QString upperValue =
        prefix.isEmpty() ? QString() : prefix.chopped(1) + QChar(prefix.back().unicode() + 1);
    // Written as a scalar subquery so that finding no PIN yields one NULL row instead of none.
    // That NULL is what ends the recursion.
    const auto firstFrom = [&](const QString &from) {
        return QLatin1String("(SELECT SUBSTR(") + pin + QLatin1String(", 1, ") + number(end) +
               QLatin1String(") FROM ") + table + QLatin1String(" WHERE ") + pin + ge + from + upper +
               QLatin1String(" AND ") + complete + QLatin1String(" ORDER BY ") + pin + byPin +
               QLatin1String(" LIMIT 1)");
    };
    const GlyphField &own = format.Fields().Item(segment + 1);
    // With the PINs 0101, 0102 and 0203 and a first segment of two characters, the keys are "01",
    // then "02" (the first PIN from "02" on is 0203), then NULL. The recursive part does not go on
    // from a NULL key, and the outer SELECT drops it. Each key holds the prefix too, so the outer
    // SUBSTR cuts out the segment's own characters.
    s.sql = QLatin1String("WITH RECURSIVE \"Seek\"(\"Key\") AS (SELECT ") +
            firstFrom(prefix.isEmpty() ? QStringLiteral("''") : QStringLiteral("?")) +
            QLatin1String(" UNION ALL SELECT ") + firstFrom(successor) +
            QLatin1String(" FROM \"Seek\" WHERE ") + key + QLatin1String(" IS NOT NULL) SELECT SUBSTR(") +
            key + QLatin1String(", ") + number(own.DatabaseStart()) + QLatin1String(", ") +
            number(own.DatabaseLength()) + QLatin1String(") FROM \"Seek\" WHERE ") + key +
            QLatin1String(" IS NOT NULL");
    // In the order of the placeholders: the lower and upper bound of the first search, then the
    // upper bound of the recursive one, whose lower bound is computed from the key and not bound.
    if (!prefix.isEmpty())
        s.values << prefix << upperValue << upperValue;
    return s;
}

// The distinct values of the segment among the complete PINs whose segments
// above it hold the chosen values.
ReportSegmentValues::Statement ReportSegmentValues::distinct(int segment, const QStringList &chosen) const
{
    const PinGlyph &format = storedFormat(m_state);
    const ProjectSql sql(m_state);
    const QString q = sql.Filled(QStringLiteral("{colPin}"));
    const auto piece = [&](int j) {
        const GlyphField &field = format.Fields().Item(j + 1);
        return QStringLiteral("SUBSTRING(%1,%2,%3)")
            .arg(q)
            .arg(field.DatabaseStart())
            .arg(field.DatabaseLength());
    };
    const int n = format.Length();
    Statement s;
    QString where =
        QStringLiteral(" WHERE DATALENGTH(") + q + QStringLiteral(") IN (%1,%2)").arg(n).arg(2 * n);
    // Placeholders and values are added in the same pass, which keeps them in step.
    for (int j = 0; j < segment && j < chosen.size(); ++j) {
        where += QStringLiteral(" AND ") + piece(j) + QStringLiteral("=?");
        s.values << chosen.at(j);
    }
    // The text is put together with SUBSTRING and DATALENGTH, and Convert turns it into the open
    // database's dialect. The bound values are not part of that text.
    s.sql = sql.Convert(QStringLiteral("SELECT DISTINCT ") + piece(segment) + QStringLiteral(" FROM ") +
                        sql.Filled(QStringLiteral("{tblParcels}")) + where + QStringLiteral(" ORDER BY ") +
                        piece(segment));
    return s;
}
