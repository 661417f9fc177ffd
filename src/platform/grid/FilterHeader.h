#pragma once

// A grid heading with a filter bar: below each column's caption an edit
// field in which the user types the column's filter text, as database
// browsers offer it. The bar can be shown and hidden; the texts belong to the
// columns by logical index.

#include <QHeaderView>
#include <QList>
#include <QString>

class QLineEdit;

class FilterHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit FilterHeader(QWidget *parent = nullptr);

    bool FilterBar() const { return m_filterBar; }
    void SetFilterBar(bool shown);

    QString FilterText(int column) const;
    // Sets a text without raising filterChanged.
    void SetFilterText(int column, const QString &text);
    void ClearFilterTexts();
    // The edit field of a column ("txtFilter" and the column's index).
    QLineEdit *Editor(int column) const;

    QSize sizeHint() const override;

signals:
    // The user changed the filter text of a column.
    void filterChanged(int column);

protected:
    void updateGeometries() override;

private:
    void syncEditors();
    void placeEditors();
    int barHeight() const;

    bool m_filterBar = false;
    QList<QLineEdit *> m_editors;
    QList<QString> m_texts;
};
