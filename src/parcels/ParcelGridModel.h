#pragma once

// The rows of the parcel grid "dgCards": the result of the statement that
// filled it, read once into memory, shown through the grid's columns. Rows
// are told apart by their parcel id. The model gives each row the colours of
// its record style and each indicator cell its picture.
//
// A folder's statement reads only the fields the grid shows and the program
// uses (FieldsToRead); the PIN segment columns then come from the PIN, as
// the SUBSTRING of the full statement would give them. The rows are held
// compactly by ParcelRowStore.

#include "base/grid/ParcelGridColumn.h"
#include "base/grid/ParcelRows.h"
#include "base/grid/RowMoveTeller.h"
#include "parcels/ParcelRowStore.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class BackgroundIds;
class ProgramError;
class CardServices;
class GridStyles;
class QSqlQuery;
struct ProgramState;

class ParcelGridModel : public QAbstractTableModel, public RowMoveTeller {
    Q_OBJECT
public:
    ParcelGridModel(const ProgramState &state, CardServices &services, QObject *parent = nullptr);
    ~ParcelGridModel() override;

    // The grid's columns, bound by data field to the statement's fields.
    void SetColumns(const QList<ParcelGridColumn> &columns);
    const QList<ParcelGridColumn> &Columns() const { return m_columns; }
    // The collection whose styles colour the rows; none leaves rows plain.
    void SetStyles(const GridStyles *styles) { m_styles = styles; }
    // Reports an error of a row style or an indicator picture, naming the
    // procedure. A failing request paints plain; its error is reported once
    // per filling of the rows, so that repainting shows no further boxes.
    // Reports an error of the grid's reading; notShown names what the grid
    // could not show for it.
    using ErrorReporter =
        std::function<void(const QString &procedure, const std::exception &error, const QString &notShown)>;
    void SetErrorReporter(ErrorReporter reporter) { m_reportError = std::move(reporter); }
    // While a re-read tells that its rows move (layoutAboutToBeChanged):
    // where a row's parcel will stand.
    int RowAfterLayoutChange(int row) const override;

    // Replaces the rows with those of the executed query; `statement` is
    // kept as the source text that a refresh runs again. `fromFields`: the
    // statement reads the fields of FieldsToRead, so the segment columns
    // come from the PIN (also when the same statement runs again).
    // `folderPrefix`: every row is a parcel whose PIN starts with it (a
    // folder's rows), so the history column asks by the folder.
    void Load(QSqlQuery &query, const QString &statement, bool fromFields = false,
              const QString &folderPrefix = QString());
    // Runs the statement on the open project's connection and loads its
    // rows as Load does; an error while the rows are read carries it.
    void Read(const QString &statement, bool fromFields = false, const QString &folderPrefix = QString());
    // Runs the grid's statement again and takes every row it gives. Where
    // it gives the same parcels in the same order, the rows are replaced in
    // place: only the rows whose values changed are told changed, and the
    // selection and the place stay. Where parcels came, went or moved under
    // the same fields, the rows are told moved by parcel id (a layout
    // change), so that the view keeps its own selection, Shift anchor and
    // current row on the parcels that stay. Else (other fields, or none of
    // the parcels stays) the rows are loaded as Read loads them. Throws
    // DatabaseError. `rowsFiltered`: a filter between the model and the
    // view shows only some rows, so that a row changed in place may leave or
    // join it; the changed rows are then told as one layout change (the view
    // keeps its Shift range open, as where rows move) rather than changed
    // (which the filter passes on as rows removed or inserted).
    void ReadAgain(const QString &statement, bool rowsFiltered = false);
    // Shows no rows, keeping the statement a read again runs (the rows of a
    // register that is no longer in its place).
    void DropRows();
    // True when the last read told the views its rows moved or changed in
    // place (ReadAgain), false when it loaded them anew (a reset).
    bool KeptPlace() const { return m_keptPlace; }
    // The parcel-table fields a folder's statement needs: the id, PIN,
    // active, status and parcel type, the columns' own fields and the
    // linked views' join fields, as the table spells them. Empty when every
    // field is wanted (no laid-out columns) or when a segment cannot come
    // from the PIN. Learns the table's fields once (no rows). Throws
    // DatabaseError.
    QStringList FieldsToRead();
    // The whole number a count statement of the grid's folders gives, as
    // text; empty without a row. Throws DatabaseError with the statement.
    QString CountOf(const QString &statement) const;
    QString SourceText() const { return m_sourceText; }
    // Reads again the rows of these parcels alone, through the grid's own
    // statement (ParcelRowRefresh), and replaces them in place with their
    // pictures; the other rows, the selection and the place stay. False,
    // with nothing changed, when the whole grid has to be read again
    // instead: a parcel joined or left the grid's rows, a row's place in the
    // order may have changed, more parcels than MaxRowsRefreshed and than
    // the grid's rows, or a statement that cannot be asked for some rows.
    // The ids are asked a statement's list at a time (HeldRow::ChunkSize).
    // Throws DatabaseError.
    bool RefreshRows(const QSet<long> &parcelIds);
    static constexpr qsizetype MaxRowsRefreshed = 1000;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // The role under which a cell of a column with a drop-down value list
    // (the parcel-type columns) gives the list's display texts.
    static constexpr int ValueListRole = Qt::UserRole + 10;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The value of a statement field (any letter case) in a row; invalid
    // when the statement has no such field.
    QVariant Value(int row, const QString &field) const;
    // The value of the statement's field `field` in a row.
    QVariant FieldValue(int row, int field) const;
    // The statement's field of a name (any letter case); -1 when none.
    int FieldOfName(const QString &name) const { return fieldIndex(name); }
    // The statement's field behind a column; -1 for the indicator columns.
    int FieldOfColumn(int column) const;
    long ParcelId(int row) const;
    // The row of a parcel; -1 when the grid does not hold it.
    int RowOfParcel(long parcelId) const;
    // A read-only copy of the rows with the rows of these parcels selected,
    // in the order given.
    ParcelRows Snapshot(const QList<long> &selectedIds) const;
    // A copy of the rows of these parcels alone, in the order given, all of
    // them selected: the other rows are not converted. It names the read
    // its values come from (ParcelRows::GridRead).
    // The clerk chose parcels anew or changed the choice: copies taken from
    // now on name a read of their own, so the pages read their parcels
    // afresh (another clerk may have written them since the grid's read).
    void ChoiceMade() { m_read = nextRead(); }
    ParcelRows SelectedRows(const QList<long> &selectedIds) const;
    // The record style name of a row (CardRowStyle).
    QString RowStyle(int row) const;

    // The picture key shown in a column heading ("sortUp", "sortDown"); an
    // empty key removes it.
    void SetHeadingPicture(int column, const QString &key);
    QString HeadingPicture(int column) const { return m_headingPictures.value(column); }
    void ResetHeadingPictures();

private:
    int fieldIndex(const QString &name) const;
    // The rows read into the grid: in place (the same fields and parcels in
    // the same order), or with a reset.
    bool sameFields(const QSqlRecord &record) const;
    bool sameParcels(const ParcelRowStore &store) const;
    void takeRowsInPlace(ParcelRowStore store, bool rowsFiltered);
    // Rows came, went or moved under the same fields: the rows of the
    // parcels that stay are told moved (a layout change), so that the view
    // keeps its selection, anchor and current row on their parcels. False,
    // with nothing taken, when none of the shown parcels stays.
    bool takeRowsByParcel(ParcelRowStore &store);
    void tellLayoutAboutToChange(const std::function<int(int)> &rowAfter);
    void takeRows(const QSqlRecord &record, ParcelRowStore store, const QString &statement, bool fromFields,
                  const QString &folderPrefix);
    int rows() const { return m_store.Rows(); }
    // After a read that failed: drops what was begun beside it, and the rows
    // of a register that is no longer in its place.
    void readFailed(const ProgramError &error);
    // The statement's field names, and one row's values in their order.
    QStringList fieldNames() const;
    QVector<QVariant> rowValues(int row) const;
    struct Segment;
    // A segment's value cut from a row's PIN.
    static QVariant segmentValue(const QVariant &pin, const Segment &segment);
    void learnTableFields(const QSqlRecord &record);
    void deriveSegments();
    // Marks the fields that hold dates: of a date type in the schema, as the
    // parcel field definitions or the statement's record tell.
    void learnDateFields();
    void bindColumns();
    QVariant picture(int row, int column) const;
    QVariant rowColour(int row, int role) const;
    QVariant display(int row, int column, int field) const;
    void report(const char *procedure, const std::exception &error, const QString &notShown) const;
    // True when a column shows whether each parcel has a history.
    bool showsHistory() const;
    // Starts the folder's history statement beside its rows (where it can
    // run beside them); readIndicators takes its answer.
    void startHistoryBeside(const QString &folderPrefix);
    // Reads what the indicator columns show, once for the rows of a filling.
    void readIndicators();
    // The same for some rows only (after RefreshRows).
    void readIndicators(const QList<int> &rowsRead);
    // The parcels among the rows' that have a history, asked here.
    QSet<long> parcelsWithHistory();

    // The answer of an indicator cell: none (no picture), yes or no.
    enum class Indicator : quint8 { None, Yes, No };

    // A number no read of this grid had before.
    quint64 nextRead() { return ++m_reads; }

    const ProgramState &m_state;
    CardServices &m_services;
    // The read the rows hold now: changes with every read, whole or of some
    // rows.
    quint64 m_read = 0;
    // The reads numbered so far.
    quint64 m_reads = 0;
    const GridStyles *m_styles = nullptr;
    QList<ParcelGridColumn> m_columns;
    bool m_autoColumns = true;
    QVector<int> m_columnFields;
    QSqlRecord m_record;
    QHash<QString, int> m_fieldsByName;
    mutable QHash<QString, int> m_fieldsAsAsked;
    QVector<bool> m_dateFields; // by field index
    // A date field's own form ("MM/dd/yyyy"), by field index; empty for the
    // window's one form.
    QVector<QString> m_dateForms;
    ParcelRowStore m_store;
    int m_expectedRows = 0;
    // Segment fields after the statement's own: where each lies in the PIN.
    struct Segment {
        int begin;
        int length;
    };
    QVector<Segment> m_segments;
    QString m_fieldsStatement;
    QHash<QString, QString> m_tableFields; // lower case -> the table's spelling
    // The rows by parcel id, made at the first lookups past a few: a click
    // asks for one or two parcels, which a walk through the ids finds at once.
    mutable QHash<long, int> m_rowsById;
    mutable bool m_rowsIndexed = false;
    mutable int m_lookups = 0;
    // Where a row's parcel stands after the layout change being told of;
    // empty outside one.
    std::function<int(int)> m_rowAfterChange;
    bool m_keptPlace = false;
    QHash<int, QString> m_headingPictures;
    QString m_sourceText;
    ErrorReporter m_reportError;
    mutable bool m_errorReported = false;
    // Per row: the history column's answer; per linked-view column (by its
    // position among the columns), each row's answer.
    QVector<Indicator> m_history;
    std::unique_ptr<BackgroundIds> m_historyBeside;
    QString m_folderPrefix;
    QHash<int, QVector<Indicator>> m_linked;
    int m_idField = -1, m_pinField = -1, m_activeField = -1, m_statusField = -1;
};
