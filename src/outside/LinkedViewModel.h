#pragma once

#include "outside/LinkedViewConnection.h"
#include "platform/grid/KeyedTableModel.h"

#include <functional>

// The rows of a linked view for one parcel, as its grid shows them: one
// column per field of the linked table and, for a view with pictures, the
// "Picture" column whose cells show whether the row's picture is there. The
// pictures' presence is worked out when the rows are set, never in data().
// Rows read again keep the grid's selection, current row and Shift anchor on
// their rows by the key columns (the row's values where none are given).
class LinkedViewModel : public KeyedTableModel {
    Q_OBJECT
public:
    // Whether a row's picture is there; None gives the cell no picture.
    enum class Picture { None, Missing, Present };
    // Writes an edited cell; false leaves the cell as it was.
    using Writer = std::function<bool(int row, int column, const QVariant &entry)>;

    explicit LinkedViewModel(QObject *parent = nullptr);

    void SetRows(LinkedViewConnection::Rows rows, bool pictureColumn, QVector<Picture> pictures,
                 const QStringList &keyColumns = {});
    // The rows read again after an edit: what the database holds now.
    void Refill(LinkedViewConnection::Rows rows, QVector<Picture> pictures);
    void Clear();
    void SetEditable(bool editable, Writer writer);
    // The heading picture of the sort column: "sortUp" or "sortDown"; a
    // negative column clears it.
    void SetSortHeading(int column, bool descending);

    const QSqlRecord &Fields() const { return m_rows.fields; }
    const QVector<QVariant> &Row(int row) const { return m_rows.values.at(row); }
    void SetValue(int row, int column, const QVariant &value);
    int PictureColumn() const { return m_pictureColumn ? m_rows.fields.count() : -1; }
    Picture PictureOf(int row) const { return m_pictures.value(row, Picture::None); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    QList<QString> keysOf(const LinkedViewConnection::Rows &rows) const;

    LinkedViewConnection::Rows m_rows;
    QStringList m_keyColumns;
    QList<QString> m_keys;
    bool m_pictureColumn = false;
    QVector<Picture> m_pictures;
    bool m_editable = false;
    Writer m_writer;
    int m_sortColumn = -1;
    bool m_sortDescending = false;
};
