#pragma once

// The SQL of the parcel folder tree and the parcel grid, built as text in the
// base dialect and translated for the open database: the child folders of a
// folder, the parcels a folder lists and the number of parcels it counts.
//
// A folder's PIN prefix comes from stored PINs, so it goes into the
// statement as literal bounds of a PIN range or as a LIKE pattern
// (PinPrefixMatch; the pattern as ProjectSql::LikePrefix writes it, quotes
// doubled, "\", "%" and "_" escaped under ESCAPE '\'): it matches those
// characters literally and never changes the statement.

#include "base/sql/ProjectSql.h"
#include "parcels/CardFolderKey.h"
#include "parcels/MapSelection.h"

#include <QString>
#include <QStringList>

class GlyphField;
class PinGlyph;
struct ProgramState;

class FolderStatements {
public:
    // mapSelection: what the "Map Selection" folder lists; it must outlive
    // this object.
    explicit FolderStatements(const ProgramState &state,
                              const MapSelection &mapSelection = MapSelection::None());

    // The "Database" format of the stored PINs. Throws std::out_of_range
    // when the project has none.
    const PinGlyph &Glyph() const;

    // The glyph field index of a folder's level: the first level for the
    // root, the level of the key's letter for a level folder; 0 otherwise.
    int LevelIndex(const QString &key) const;
    int FirstLevelIndex() const;
    int DeepestLevelIndex() const;
    // True for a level folder of the deepest level (its field's letter is
    // MAXGRANULARITY exactly).
    bool IsDeepestLevel(const QString &key) const;

    // The distinct (STATUS, ACTIVE, segment value, prefix) rows of the
    // folders one level below the root or a level folder, ordered by the
    // segment value; empty for a folder that has no child level.
    QString ChildFolders(const QString &key) const;
    // The same folders read by seeking through the PIN index from one key to
    // the next (SQLite and PostgreSQL): one row per distinct key (the PIN
    // prefix through the child's segment) in PIN order, with what the folder
    // holds: 2 an active parcel without a link status, else 1 an active
    // linked parcel, else 0 (the second is sought only without the first). Empty
    // where the database or the format needs the statement above (the
    // child's segment does not lie inside its key).
    QString ChildFolderSeek(const QString &key) const;
    // The glyph field index of a folder's child level; 0 when it has none.
    int ChildLevelIndex(const QString &key) const;

    // The statement that fills the grid for a folder, with its order clause
    // (sortMode 0 ascending, 1 descending, other values the folder's own
    // order); the no-row statement for the root and the upper levels. A
    // sort on a column ends with the folder's own order (the PIN, then the
    // parcel id), so that rows of equal value keep one order on every read.
    // With `fields`, the statement reads only those fields of the table in
    // place of the segment columns and every field.
    QString GridRows(const QString &key, const QString &sortField, int sortMode,
                     const QStringList &fields = QStringList()) const;
    // The statement that counts a folder's parcels (the root: those with a
    // PIN).
    QString Count(const QString &key) const;
    // "SELECT * FROM T WHERE I = -1": no rows.
    QString NoRows() const;

    // The condition on the map selection list, with its ids read as whole
    // numbers and its PINs quoted afresh; "-1" when it is empty.
    QString MapSelectionList() const;

private:
    QString completePin() const;
    QString seekComplete() const;
    QString seekSuccessor(const QString &key) const;
    QString textLiteral(const QString &text) const;
    QString whereOf(const QString &key) const;
    QString tieBreak(const QString &sortField, CardFolderKey::Kind kind) const;
    QString prefixMatch(const QString &prefix) const;
    QString orderOf(const QString &key, const QString &sortField, int sortMode) const;

    const ProgramState &m_state;
    const MapSelection &m_mapSelection;
    ProjectSql m_sql;
};
