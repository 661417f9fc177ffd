#pragma once

// The create-task grid of the main window as a test reads it: each row's
// cells by column caption, as the row array holds them.

#include <QAbstractItemModel>
#include <QStringList>
#include <QTableView>

struct CtGridView {
    QTableView *grid;

    int column(const QString &caption) const
    {
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->model()->headerData(c, Qt::Horizontal).toString() == caption)
                return c;
        return -1;
    }
    QString cell(int row, const QString &caption) const
    {
        return grid->model()->index(row, column(caption)).data(Qt::EditRole).toString();
    }
    QStringList roles() const
    {
        QStringList codes;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            codes << cell(r, "ROLE");
        return codes;
    }
    bool hasPicture(int row, const QString &caption) const
    {
        return !grid->model()->index(row, column(caption)).data(Qt::UserRole + 1).isNull();
    }
    QStringList cells(const QString &caption) const
    {
        QStringList cells;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            cells << cell(r, caption);
        return cells;
    }
    // Whether the cell takes typed input.
    bool takesInput(int row, const QString &caption) const
    {
        return grid->model()->flags(grid->model()->index(row, column(caption))).testFlag(Qt::ItemIsEditable);
    }
    // Types a text into the cell as the grid's editor hands it over.
    bool type(int row, const QString &caption, const QString &text) const
    {
        return grid->model()->setData(grid->model()->index(row, column(caption)), text);
    }
    void setCurrent(int row, const QString &caption) const
    {
        grid->setCurrentIndex(grid->model()->index(row, column(caption)));
    }
};
