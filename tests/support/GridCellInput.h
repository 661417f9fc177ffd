#pragma once

// A clerk's hands on a grid's cells: a click on a cell's button, a date chosen
// in a cell's date input.

#include "HangGuard.h"

#include "platform/grid/ButtonCellDelegate.h"
#include "platform/ui/TypedDateEdit.h"

#include <QCoreApplication>
#include <QDate>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

inline QPoint CellCentre(QTableView *grid, int row, int column)
{
    const QModelIndex cell = grid->model()->index(row, column);
    grid->scrollTo(cell);
    return grid->visualRect(cell).center();
}

inline void ClickCellButton(QTableView *grid, int row, int column)
{
    const QModelIndex cell = grid->model()->index(row, column);
    grid->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      ButtonCellDelegate::ButtonRect(grid->visualRect(cell)).center());
}

// Double-clicks the cell: the date input of that name that opened, null
// when none did.
inline TypedDateEdit *OpenCellDate(QTableView *grid, int row, int column, const QString &inputName)
{
    const QPoint at = CellCentre(grid, row, column);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    auto *input = grid->findChild<TypedDateEdit *>(inputName);
    return input && input->isVisible() ? input : nullptr;
}

// Presses Enter in the cell's date input; the grid takes the date and
// closes the input on its next turn.
inline void AcceptCellDate(QTableView *grid, TypedDateEdit *input, const QString &inputName)
{
    QTest::keyClick(input, Qt::Key_Return);
    (void)QTest::qWaitFor([&] { return !grid->findChild<TypedDateEdit *>(inputName); }, HangGuardMs);
}

// Double-clicks the cell, sets the date in the input that opens (of that
// name) and presses Enter; false when no such input opened.
inline bool ChooseCellDate(QTableView *grid, int row, int column, const QString &inputName, QDate date)
{
    TypedDateEdit *input = OpenCellDate(grid, row, column, inputName);
    if (!input)
        return false;
    input->setDate(date);
    AcceptCellDate(grid, input, inputName);
    return true;
}

// Double-clicks the cell, types the text into the date input that opens (of
// that name) as a clerk does and presses Enter: nothing typed accepts the
// date the input opened on. False when no such input opened.
inline bool TypeCellDate(QTableView *grid, int row, int column, const QString &inputName,
                         const QString &typed)
{
    TypedDateEdit *input = OpenCellDate(grid, row, column, inputName);
    if (!input)
        return false;
    QTest::keyClicks(input, typed);
    AcceptCellDate(grid, input, inputName);
    return true;
}

// Clicks the cell and types the text into it as a clerk does: the first key
// opens the cell's editor, Enter closes it. False when no editor opened.
inline bool TypeInCell(QTableView *grid, int row, int column, const QString &text)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(grid, row, column));
    QTest::keyClick(grid, text.at(0).toLatin1());
    auto *editor = grid->viewport()->findChild<QLineEdit *>();
    if (!editor)
        return false;
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    (void)QTest::qWaitFor([&] { return !grid->viewport()->findChild<QLineEdit *>(); }, HangGuardMs);
    return true;
}
