#pragma once

// Edits a grid's date cells, which hold a date as text, with the program's
// date input (hidden until a cell is edited): the input opens on the cell's
// date (today for an empty cell or a text that names no date) and writes the
// date back as text in the cell's format. A cell whose date the user did not
// change keeps its text as it was; a cell without a date takes the date the
// input shows once it is accepted. A text that names no date is refused by
// the column's heading (shown by the owner's handler) and the cell keeps its
// text.

#include <QDate>
#include <QStyledItemDelegate>

#include <functional>

class DateCellDelegate : public QStyledItemDelegate {
public:
    // editorName: the date input's object name; format: the cells' date
    // form, as QDate writes it (the window's, DateText::ShownForm).
    DateCellDelegate(QString editorName, QString format, QObject *parent = nullptr);

    // Shows a refusal's message.
    void SetRefusalShown(std::function<void(const QString &)> show) { m_showRefusal = std::move(show); }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

    // The width the date input needs over a cell of the view to show the
    // text whole, its calendar button beside it.
    int InputWidth(const QWidget *view, const QString &text) const;

    // The date a cell's text names, in the cell's format (its month and day
    // of one digit or two), as the window shows dates or as an ISO date;
    // invalid when it names none.
    QDate DateOf(const QString &text) const;

private:
    QString m_editorName;
    QString m_format;
    std::function<void(const QString &)> m_showRefusal;
};
