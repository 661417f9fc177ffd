/*
 * Builds the SQL text for the folder tree and the grid from a folder key, the PIN format and the
 * database type. A key is first sorted into its kind; ChildLevelIndex then finds the segment for
 * the two child-folder statements, while whereOf and orderOf supply the clauses of GridRows. Most
 * statements are written in the base dialect and end in Convert, but ChildFolderSeek writes the
 * database's own words and skips it. An empty string means that there is no such statement, and
 * callers must test for it. No statement is run here.
 */
#include "parcels/FolderStatements.h"

#include "base/text/TaskVocabulary.h"
#include "parcels/CardFolderKey.h"
#include "platform/db/DatabaseType.h"
#include "platform/pin/PinGlyph.h"
#include "platform/pin/PinGlyphs.h"
#include "parcels/PinSegmentHelpers.h"
#include "base/text/PinPrefixMatch.h"
#include "base/state/ProgramState.h"
#include "platform/db/SqlDialect.h"

#include <QStringList>

#include <stdexcept>

namespace {

QString number(int n)
{
    return QString::number(n);
}

} // namespace

// The state is held by reference and must outlive this object. Format, granularity and database
// type are read from it on each call, so a change there shows in the next statement.
FolderStatements::FolderStatements(const ProgramState &state, const MapSelection &mapSelection)
    : m_state(state), m_mapSelection(mapSelection), m_sql(state)
{
}

const PinGlyph &FolderStatements::Glyph() const
{
    if (!m_state.pinGlyphs)
        throw std::out_of_range("The project has no parcel-number format.");
    return m_state.pinGlyphs->Item(QStringLiteral("Database"));
}

// Only the first character of the initial granularity counts here, whereas DeepestLevelIndex looks
// up the whole of its setting.
int FolderStatements::FirstLevelIndex() const
{
    return Glyph().FieldIndex(m_state.initialGranularity.left(1));
}

int FolderStatements::DeepestLevelIndex() const
{
    return Glyph().FieldIndex(m_state.maxGranularity);
}

// Field indexes count from 1, so 0 is free to mean that the key has no level; test for it before
// passing the result to Item.
int FolderStatements::LevelIndex(const QString &key) const
{
    switch (CardFolderKey::KindOf(key)) {
    case CardFolderKey::Kind::Root:
        return FirstLevelIndex();
    case CardFolderKey::Kind::Level:
        return Glyph().FieldIndex(CardFolderKey::Letter(key));
    default:
        return 0;
    }
}

bool FolderStatements::IsDeepestLevel(const QString &key) const
{
    if (CardFolderKey::KindOf(key) != CardFolderKey::Kind::Level)
        return false;
    const int index = LevelIndex(key);
    return index > 0 && Glyph().Fields().Item(index).Letter() == m_state.maxGranularity;
}

// With a first level of 1 and a deepest of 3, the root gives 1, a folder of level 2 gives 3 and
// one of level 3 gives 0. The last line also turns an index outside the format's fields into 0, so
// a result above 0 can go straight to Item.
int FolderStatements::ChildLevelIndex(const QString &key) const
{
    const CardFolderKey::Kind kind = CardFolderKey::KindOf(key);
    int childIndex = 0;
    if (kind == CardFolderKey::Kind::Root) {
        childIndex = FirstLevelIndex();
    } else if (kind == CardFolderKey::Kind::Level) {
        const int index = LevelIndex(key);
        if (index > 0 && index < DeepestLevelIndex())
            childIndex = index + 1;
    }
    return childIndex >= 1 && childIndex <= Glyph().Fields().Count() ? childIndex : 0;
}

QString FolderStatements::ChildFolders(const QString &key) const
{
    const PinGlyph &glyph = Glyph();
    const CardFolderKey::Kind kind = CardFolderKey::KindOf(key);
    const int childIndex = ChildLevelIndex(key);
    if (childIndex < 1)
        return QString();
    const GlyphField &child = glyph.Fields().Item(childIndex);
    // The segment's name is the format's own, and the alias beside it is quoted alike.
    const QString segment = m_sql.Filled("SUBSTRING({colPin}, ") + number(child.DatabaseStart()) +
                            QLatin1String(", ") + number(child.DatabaseLength()) + QLatin1Char(')');
    // ChildFolderReader::fromScan reads these four columns by position, so their order is fixed.
    // The length test takes n or 2n bytes, for PINs stored with one or two bytes to a character: a
    // format of 10 characters accepts 10 and 20.
    QString sql = m_sql.Filled("SELECT DISTINCT {colStatus}, {colActive}, ") + segment +
                  QLatin1String(" AS ") + m_sql.Quoted(child.Name()) +
                  m_sql.Filled(", SUBSTRING({colPin}, 1, ") + number(child.EndPosition()) +
                  QLatin1String(") AS ") + m_sql.Quoted(QStringLiteral("Key")) +
                  m_sql.Filled(" FROM {tblParcels} WHERE DATALENGTH({colPin}) IN (") +
                  number(glyph.Length()) + QLatin1Char(',') + number(2 * glyph.Length()) + QLatin1Char(')');
    if (kind == CardFolderKey::Kind::Level)
        sql += m_sql.Filled(" AND {colPin} LIKE ") + m_sql.LikePrefix(CardFolderKey::Prefix(key));
    // fromScan compares each value only with the folder before it, so equal values must arrive
    // together. The expression repeats the selected one exactly, as SELECT DISTINCT requires of
    // its sort terms on PostgreSQL.
    sql += QLatin1String(" ORDER BY ") + segment;
    return m_sql.Convert(sql);
}

QString FolderStatements::textLiteral(const QString &text) const
{
    return QLatin1Char('\'') + m_sql.Escaped(text) + QLatin1Char('\'');
}

// The complete-PIN test in the open database's own words.
QString FolderStatements::seekComplete() const
{
    const int n = Glyph().Length();
    // Both forms count bytes, like DATALENGTH in the base dialect. SQLite's LENGTH counts
    // characters on text, hence the cast to BLOB.
    const QString length = m_state.databaseType == DatabaseType::PostgreSQL
                               ? m_sql.Filled("OCTET_LENGTH({colPin})")
                               : m_sql.Filled("LENGTH(CAST({colPin} AS BLOB))");
    return length + QLatin1String(" IN (") + number(n) + QLatin1Char(',') + number(2 * n) + QLatin1Char(')');
}

// The least text above every text that starts with `key`: its last
// character raised by one.
QString FolderStatements::seekSuccessor(const QString &key) const
{
    // Here `key` is an SQL expression, not a value, and is written out twice. For '09' the result
    // is '0' joined to the character after '9', which is '0:'. A NULL key gives NULL.
    if (m_state.databaseType == DatabaseType::PostgreSQL)
        return QLatin1String("(LEFT(") + key + QLatin1String(", -1) || CHR(ASCII(RIGHT(") + key +
               QLatin1String(", 1)) + 1))");
    return QLatin1String("(SUBSTR(") + key + QLatin1String(", 1, LENGTH(") + key +
           QLatin1String(") - 1) || CHAR(UNICODE(SUBSTR(") + key + QLatin1String(", -1)) + 1))");
}

// A recursive query hops from folder to folder. The first step takes the least complete PIN in
// range and cuts it to the child's end position; each further step seeks from the successor of the
// last key. With PINs 0101, 0102 and 0201 and an end of 2, it finds 01, then from '02' finds 02,
// then from '03' finds nothing. That NULL stops the recursion.
QString FolderStatements::ChildFolderSeek(const QString &key) const
{
    const bool postgres = m_state.databaseType == DatabaseType::PostgreSQL;
    if (!postgres && m_state.databaseType != DatabaseType::SQLite)
        return QString();
    const int childIndex = ChildLevelIndex(key);
    if (childIndex < 1)
        return QString();
    const GlyphField &child = Glyph().Fields().Item(childIndex);
    const int begin = child.StartPosition() + child.DatabaseOffset();
    const int end = child.EndPosition();
    // fromSeek cuts the segment value out of the key, so the segment must end inside it. Begin 3
    // with length 2 and end 4 passes; length 3 would reach position 5, and the scan is used
    // instead.
    if (begin < 1 || child.DatabaseLength() < 1 || begin + child.DatabaseLength() - 1 > end)
        return QString();
    // Comparisons go by the characters' codes, as the keys are ordered: on
    // PostgreSQL through the pattern operators that its PIN index serves.
    const QString ge = postgres ? QStringLiteral(" ~>=~ ") : QStringLiteral(" >= ");
    const QString lt = postgres ? QStringLiteral(" ~<~ ") : QStringLiteral(" < ");
    // The sort must use the same operator family as the range. Under a language's collation the
    // first row might not be the least by character code, and the hops could miss folders.
    const QString byPin = postgres ? QStringLiteral(" USING ~<~") : QString();
    const QString keyOf = m_sql.Filled("SUBSTR({colPin}, 1, ") + number(end) + QLatin1Char(')');
    // The folder's own prefix bounds every seek.
    QString upper;
    QString lower = QStringLiteral("''");
    if (CardFolderKey::KindOf(key) == CardFolderKey::Kind::Level) {
        const QString prefix = CardFolderKey::Prefix(key);
        // back() below needs at least one character.
        if (prefix.isEmpty())
            return QString();
        const QChar last = prefix.back();
        // One more than 0xD7FF is the first surrogate, which is no character by itself, so no
        // upper bound can be formed from such a prefix.
        if (last.unicode() >= 0xD7FF)
            return QString();
        lower = textLiteral(prefix);
        // Prefix '0102' becomes the range from '0102' up to but not including '0103'. The root
        // gets no upper bound, and its seek ends when no PIN is left.
        upper =
            m_sql.Filled(" AND {colPin}") + lt + textLiteral(prefix.chopped(1) + QChar(last.unicode() + 1));
    }
    // `from` is an SQL expression: a literal for the first step, the successor of the last key
    // afterwards. As a scalar subquery it yields NULL when no row fits, and the recursion relies
    // on that to end.
    const auto firstFrom = [&](const QString &from) {
        return QLatin1String("(SELECT ") + keyOf + m_sql.Filled(" FROM {tblParcels} WHERE {colPin}") + ge +
               from + upper + QLatin1String(" AND ") + seekComplete() + m_sql.Filled(" ORDER BY {colPin}") +
               byPin + QLatin1String(" LIMIT 1)");
    };
    const QString seekKey = QStringLiteral("\"Seek\".\"Key\"");
    // Whether the folder holds a parcel of a kind: the index on active, link
    // status and PIN finds one, or finds none, with a seek.
    const auto within = [&](const QString &condition) {
        // The condition is joined directly to the status column, so it must start with a space.
        // The range runs from the folder's key up to its successor and takes in each PIN that
        // begins with the key.
        return m_sql.Filled("EXISTS (SELECT 1 FROM {tblParcels} WHERE {colActive} = ") +
               Literal(ParcelActive::Yes) + m_sql.Filled(" AND {colStatus}") + condition +
               m_sql.Filled(" AND {colPin}") + ge + seekKey + m_sql.Filled(" AND {colPin}") + lt +
               seekSuccessor(seekKey) + QLatin1String(" AND ") + seekComplete() + QLatin1Char(')');
    };
    // fromSeek reads the key and the code by position. CASE stops at its first match, so 2 wins
    // over 1. The linked statuses listed here must agree with IsLinked, which fromScan uses, or
    // the two readers would show different images. The last condition drops the closing NULL row.
    return QLatin1String("WITH RECURSIVE \"Seek\"(\"Key\") AS (SELECT ") + firstFrom(lower) +
           QLatin1String(" UNION ALL SELECT ") + firstFrom(seekSuccessor(seekKey)) +
           QLatin1String(" FROM \"Seek\" WHERE ") + seekKey + QLatin1String(" IS NOT NULL) SELECT ") +
           seekKey + QLatin1String(", CASE WHEN ") + within(QStringLiteral(" IS NULL")) +
           QLatin1String(" THEN 2 WHEN ") +
           within(QLatin1String(" IN (") + Literal(ParcelStatus::AlsoLinked) + QLatin1String(", ") +
                  Literal(ParcelStatus::Linked) + QLatin1Char(')')) +
           QLatin1String(" THEN 1 ELSE 0 END FROM \"Seek\" WHERE ") + seekKey + QLatin1String(" IS NOT NULL");
}

QString FolderStatements::NoRows() const
{
    return m_sql.Statement("SELECT * FROM {tblParcels} WHERE {colParcelID} = -1");
}

QString FolderStatements::completePin() const
{
    // whereOf turns this test round by replacing " IN " with " NOT IN ", so the text must keep
    // that word once, with its spaces.
    const int n = Glyph().Length();
    return m_sql.Filled("(DATALENGTH({colPin}) IN (") + number(n) + QLatin1Char(',') + number(2 * n) +
           QLatin1String("))");
}

// Gives only the inside of an IN list. For PINs the outermost quotes are missing, and whereOf adds
// them: A1 and B2 come back as A1','B2. For ids, "12, x, 7" comes back as "12,7", since a part
// that is no whole number is dropped.
QString FolderStatements::MapSelectionList() const
{
    QStringList items;
    if (m_mapSelection.byPin) {
        const QStringList pins = m_mapSelection.list.split(QLatin1String("','"), Qt::SkipEmptyParts);
        for (const QString &pin : pins)
            items << m_sql.Escaped(pin);
        return items.isEmpty() ? QStringLiteral("-1") : items.join(QLatin1String("','"));
    }
    for (const QString &part : m_mapSelection.list.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qlonglong id = part.trimmed().toLongLong(&ok);
        if (ok)
            items << QString::number(id);
    }
    // PostgreSQL refuses an empty IN list, so an empty selection asks for -1, the id that NoRows
    // also uses.
    return items.isEmpty() ? QStringLiteral("-1") : items.join(u',');
}

QString FolderStatements::whereOf(const QString &key) const
{
    switch (CardFolderKey::KindOf(key)) {
    case CardFolderKey::Kind::Unknown:
        // The NULL test is needed beside the length test: the length of a NULL PIN is NULL, and
        // NOT IN would not let the row through. The OR has no brackets around it, so an AND added
        // after it would bind to the second half only.
        return m_sql.Filled(" WHERE ({colPin} IS NULL) OR ") +
               completePin().replace(QLatin1String(" IN "), QLatin1String(" NOT IN "));
    case CardFolderKey::Kind::MapSelection:
        if (m_mapSelection.byPin)
            return m_sql.Filled(" WHERE {colPin} IN ('") + MapSelectionList() + QLatin1String("')");
        return m_sql.Filled(" WHERE {colParcelID} IN (") + MapSelectionList() + QLatin1Char(')');
    case CardFolderKey::Kind::Level:
        return QLatin1String(" WHERE ((") + prefixMatch(CardFolderKey::Prefix(key)) +
               QLatin1String(") AND ") + completePin() + QLatin1Char(')');
    default:
        return QString();
    }
}

// The PINs that start with a folder's prefix, as a range on the plain PIN
// index where the database allows it (PinPrefixMatch).
QString FolderStatements::prefixMatch(const QString &prefix) const
{
    return PinPrefixMatch(m_state).Condition(m_sql.Filled("{colPin}"), prefix);
}

QString FolderStatements::orderOf(const QString &key, const QString &sortField, int sortMode) const
{
    const bool blank = sortField.trimmed().isEmpty();
    const CardFolderKey::Kind kind = CardFolderKey::KindOf(key);
    // A chosen column counts only with mode 0 or 1. Any other mode falls through to the folder's
    // own order, even when a field is named.
    if (!blank && (sortMode == 0 || sortMode == 1))
        return QLatin1String(" ORDER BY ") + sortField +
               (sortMode == 0 ? QLatin1String(" ASC") : QLatin1String(" DESC")) + tieBreak(sortField, kind);
    // The folder's own order; parcels of one PIN (the register need not
    // keep PINs apart) by their id, so they stand alike on every read.
    const QString byPin = m_sql.Filled(" ORDER BY {colPin} ASC, {colParcelID} ASC");
    // Without a sort field the map selection gets no order clause at all; with a field but another
    // mode it goes by PIN.
    if (kind == CardFolderKey::Kind::MapSelection)
        return blank ? QString() : byPin;
    if (kind == CardFolderKey::Kind::Level)
        return byPin;
    // The Unknown folder's parcels by their id: the order SQLite reads the
    // table in, which PostgreSQL would otherwise change as rows are written.
    if (kind == CardFolderKey::Kind::Unknown)
        return m_sql.Filled(" ORDER BY {colParcelID} ASC");
    return QString();
}

// Rows of equal value in the chosen column keep the folder's own order (the
// parcel number and then the id; in the Unknown folder the id), whatever plan
// the database takes for the statement on a later read.
QString FolderStatements::tieBreak(const QString &sortField, CardFolderKey::Kind kind) const
{
    QStringList columns{m_sql.Filled("{colPin}"), m_sql.Filled("{colParcelID}")};
    if (kind == CardFolderKey::Kind::Unknown)
        columns.removeFirst();
    QString order;
    // A column already sorted on is left out, since repeating it adds nothing and some databases
    // refuse it. Sorting a level folder by the PIN column leaves only the id as tie-break.
    for (const QString &column : columns)
        if (sortField.trimmed().compare(column, Qt::CaseInsensitive) != 0)
            order += QLatin1String(", ") + column + QLatin1String(" ASC");
    return order;
}

QString FolderStatements::GridRows(const QString &key, const QString &sortField, int sortMode,
                                   const QStringList &fields) const
{
    const CardFolderKey::Kind kind = CardFolderKey::KindOf(key);
    // A level folder above the deepest one shows its child folders in the tree, so its grid gets
    // the statement without rows.
    const bool listsRows = kind == CardFolderKey::Kind::Unknown ||
                           kind == CardFolderKey::Kind::MapSelection ||
                           (kind == CardFolderKey::Kind::Level && IsDeepestLevel(key));
    if (!listsRows)
        return NoRows();
    if (!fields.isEmpty()) {
        // The grid's own columns, chosen at run time.
        QStringList quoted;
        for (const QString &field : fields)
            quoted << m_sql.Quoted(field);
        return m_sql.Convert(QLatin1String("SELECT ") + quoted.join(u',') +
                             m_sql.Filled(" FROM {tblParcels}") + whereOf(key) +
                             orderOf(key, sortField, sortMode));
    }
    // The segment columns come before the table's own, so column positions differ from those of
    // the short form above; read these rows by name.
    const QString segments = modUtilities::GlyphFieldList(
        &Glyph().Fields(), false, m_state.colPin, [this](const QString &n) { return m_sql.Quoted(n); });
    return m_sql.Convert(QLatin1String("SELECT ") + segments +
                         m_sql.Filled(",{tblParcels}.* FROM {tblParcels}") + whereOf(key) +
                         orderOf(key, sortField, sortMode));
}

QString FolderStatements::Count(const QString &key) const
{
    // SQLite counts a table's rows from its smallest index without reading
    // the entries; the PINs that are NULL are few, found through the PIN
    // index.
    if (m_state.databaseType == DatabaseType::SQLite &&
        CardFolderKey::KindOf(key) == CardFolderKey::Kind::Root) {
        // The difference equals COUNT over the PIN column, which passes over NULL: 1000 rows with
        // 3 NULL PINs give 997. PINs of a wrong length are counted too, though no child folder
        // lists them, so the root's number can exceed the sum of its children.
        return m_sql.Filled("SELECT (SELECT COUNT(*) FROM {tblParcels})"
                            " - (SELECT COUNT(*) FROM {tblParcels} WHERE {colPin} IS NULL)");
    }
    return m_sql.Convert(m_sql.Filled("SELECT COUNT({colPin}) FROM {tblParcels}") + whereOf(key));
}
