#pragma once

// The filter of the parcel grid: the filter bar's texts, one per column,
// applied to the loaded rows. A number column keeps the rows whose value
// equals the number, a date column the rows of that date (a text that is no
// date adds no condition), any other column the rows whose text holds the
// typed text, without regard to letter case. The text is matched as typed:
// quotes, "%", "_" and "*" are plain characters. The statement that loaded
// the rows is never touched.

#include <QDateTime>
#include <QMap>
#include <QSortFilterProxyModel>
#include <QString>

class ParcelGridModel;
class SqlDialect;

class ParcelFilterProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    enum class Kind { Number, Date, Text };

    ParcelFilterProxy(const SqlDialect &dialect, QObject *parent = nullptr);

    void SetGridModel(ParcelGridModel *model);
    ParcelGridModel *GridModel() const { return m_model; }

    // Applies the texts (column -> text). Throws ProgramError, changing
    // nothing, when a text falls on a column without a field or a number
    // column gets a text that is no number.
    void ApplyFilter(const QMap<int, QString> &texts);
    QMap<int, QString> Filter() const { return m_texts; }

    static Kind KindOf(QMetaType type);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    struct Condition {
        int field = -1;
        Kind kind = Kind::Text;
        QString text;
        double number = 0;
        QDateTime moment;
    };
    bool matches(const Condition &condition, const QVariant &value) const;

    const SqlDialect &m_dialect;
    ParcelGridModel *m_model = nullptr;
    QMap<int, QString> m_texts;
    QList<Condition> m_conditions;
};
