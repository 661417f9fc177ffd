/*
 * Turns the values typed for one column into a single SELECT on the parcel table and hands the
 * opened rows to a callback. Run() drives it: it notes the search, calls BuildStatement(), then
 * shows the refusal, stops quietly, reports that nothing was found, or passes the query on.
 * BuildStatement() gets one bracketed comparison per filled value from condition(), which asks
 * storedPin() for a second spelling of a PIN. The values become part of the statement's own text,
 * so each has to go through condition() before it is joined in.
 */
#include "parcels/ParcelSearch.h"

#include "platform/db/QueryRows.h"
#include "platform/fields/FieldDefinition.h"
#include "platform/pin/PinGlyph.h"
#include "platform/pin/PinGlyphs.h"
#include "parcels/PinSegmentHelpers.h"
#include "platform/system/ProgramError.h"
#include "platform/db/SqlDialect.h"
#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"
#include "base/errors/modMessaging.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <exception>

namespace {

// The two results of DataKind() that condition() can build a comparison for; a field of another
// kind is refused.
constexpr int SearchKindNumber = 1;
constexpr int SearchKindText = 3;

} // namespace

ParcelSearch::ParcelSearch(ProgramState &state, ShowRows showRows)
    : m_state(state), m_sql(state), m_showRows(std::move(showRows))
{
}

QString ParcelSearch::LastSearchText(const QString &columnName, const QStringList &values)
{
    // Trimming only decides whether a value counts as blank; the value itself is kept as typed, so
    // column A with " 12 ", "" and "7" gives "A, 12 ,7".
    QString text = columnName;
    for (const QString &value : values)
        if (!value.trimmed().isEmpty())
            text += "," + value;
    return text;
}

QString ParcelSearch::storedPin(const FieldDefinition &field, const QString &value) const
{
    if (field.ColumnName().compare(m_state.colPin, Qt::CaseInsensitive) != 0 || !m_state.pinGlyphs ||
        !m_state.pinGlyphs->Exists("Database"))
        return QString();
    const PinGlyph &format = m_state.pinGlyphs->Item("Database");
    // The segments' characters: letters and digits, whatever stands between.
    static const QRegularExpression separators(QStringLiteral("[^\\p{L}\\p{N}]"));
    // remove() changes its string in place, hence the copy. "01-04-002-005-000" leaves the 13
    // characters "0104002005000".
    const QString segments = QString(value).remove(separators);
    // Only a whole PIN is rewritten: a format of 17 characters with 4 literals needs exactly 13
    // here, and a part of a PIN is compared just as typed.
    if (segments.size() != format.Length() - format.LiteralCount())
        return QString();
    return format.LiteralCount() > 0 ? format.WithLiterals(segments) : segments;
}

QString ParcelSearch::condition(const FieldDefinition &field, const QString &column, const QString &value,
                                QString &refusal) const
{
    if (field.DataKind() == SearchKindNumber) {
        // The number as typed (a decimal 0.1 stays 0.1), once it is a plain
        // decimal number: nothing else reaches the statement.
        static const QRegularExpression plainNumber(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)");
        // A "%" is dropped because numbers are compared with "=" only: "5%" searches for 5. Of
        // what remains, "-3", ".5" and "1e3" pass, while "12a" and "1,5" are refused.
        const QString number = QString(value).remove('%').trimmed();
        if (!plainNumber.match(number).hasMatch()) {
            refusal =
                "\"" + value + "\" is not a number. " + field.Caption() + " can only be searched by numbers.";
            return QString();
        }
        return "(" + column + " = " + number + ")";
    }
    if (field.DataKind() == SearchKindText) {
        const QString literal = "'" + m_state.sqlDialect->EscapeText(m_state.databaseType, value) + "'";
        // A pattern returns here, before storedPin() could strip its "%" as a separator.
        if (value.contains('%'))
            return "(" + column + " LIKE " + literal + ")";
        // A parcel number typed without its format's literals, or printed
        // with separators, finds the parcel too.
        const QString formatted = storedPin(field, value);
        // Both spellings are searched, as the typed one may be what a row holds; when they are
        // equal the second comparison would add nothing.
        if (!formatted.isEmpty() && formatted != value)
            return "(" + column + " = " + literal + " OR " + column + " = '" +
                   m_state.sqlDialect->EscapeText(m_state.databaseType, formatted) + "')";
        return "(" + column + " = " + literal + ")";
    }
    refusal = field.Caption() + " cannot be searched. Please choose a number or text field.";
    return QString();
}

ParcelSearch::Statement ParcelSearch::BuildStatement(const Request &request) const
{
    Statement statement;
    if (!request.field)
        return statement;
    const QString column = m_sql.Quoted(request.field->ColumnName());
    QStringList conditions;
    for (const QString &typed : request.values) {
        const QString value = typed.trimmed();
        if (value.isEmpty())
            continue;
        // The first refused value ends the whole search, even if earlier values gave good
        // conditions, and sql is still empty then.
        conditions << condition(*request.field, column, value, statement.refusal);
        if (!statement.refusal.isEmpty())
            return statement;
    }
    if (conditions.isEmpty())
        return statement;
    const QString segments =
        modUtilities::BuildGlyphFieldList(m_state, &m_state.pinGlyphs->Item("Database").Fields(), false);
    // Without segment columns the SELECT list would begin with a comma.
    if (segments.isEmpty())
        return statement;
    // The joined conditions get brackets of their own below, since AND binds tighter than OR:
    // otherwise the folder would limit only the first value.
    QString where = conditions.join(" OR ");
    if (!request.wholeCounty && !request.folderPrefix.isEmpty()) {
        where = m_sql.Filled("(({colPin} LIKE '") + m_sql.LikeStart(request.folderPrefix) + "') AND (" +
                where + "))";
    }
    // Filled() is given only the fixed pieces; the typed values are joined in after the names have
    // been put in place.
    statement.sql =
        m_sql.Convert("SELECT " + segments + m_sql.Filled(",{tblParcels}.* FROM {tblParcels} WHERE ") +
                      where + m_sql.Filled(" ORDER BY {colPin} ASC"));
    return statement;
}

void ParcelSearch::Run(const Request &request)
{
    // Noted before anything is checked, so a refused or fruitless search is remembered too.
    if (request.field)
        m_state.lastParcelSearch = LastSearchText(request.field->ColumnName(), request.values);
    try {
        const Statement statement = BuildStatement(request);
        if (!statement.refusal.isEmpty()) {
            modMessaging::ShowInfo(m_state, statement.refusal);
            return;
        }
        if (statement.sql.isEmpty())
            return;
        // Scrollable: the rows are looked into, then shown from the first.
        const ProjectSql sql(m_state);
        QSqlQuery query(sql.Database());
        sql.Execute(query, statement.sql);
        if (!QueryRows::Next(query)) {
            modMessaging::ShowInfo(m_state, "No parcel records were found.");
            return;
        }
        // The test above has already moved onto the first row; without stepping back the callback
        // would miss it.
        query.seek(QSql::BeforeFirstRow);
        if (m_showRows)
            m_showRows(query, statement.sql);
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub, "frmSQLSelect.cmdOK_Click");
    }
}
