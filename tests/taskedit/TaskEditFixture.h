#pragma once

// The sample project's state with a create-task page model over it: the
// parcels "selected in the parcel grid" are the PINs a test names.

#include "NullServices.h"
#include "QtPrinters.h"
#include "SampleStateFixture.h"

#include "base/grid/ParcelRows.h"
#include "platform/system/LocalFiles.h"
#include "platform/db/SqlDialect.h"
#include "taskedit/page/TaskEditor.h"

#include <QSqlRecord>
#include <QTemporaryDir>

#include <memory>
#include <optional>

class TaskEditFixture : public SampleStateFixture {
protected:
    void SetUp() override
    {
        SampleStateFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        state.localFiles = std::make_unique<LocalFiles>(home.path());
        TaskEditor::Hooks hooks;
        hooks.reBind = [this] { ++rebinds; };
        editor =
            std::make_unique<TaskEditor>(state, ServicePeers{.parcels = &tree, .toDoTasks = &toDo}, hooks);
    }

    // The parcel grid: the selected parcels' rows, in selection order.
    ParcelRows gridRows() const
    {
        QStringList fields;
        const QSqlRecord any = parcel(QStringLiteral("0104001001000"));
        for (int f = 0; f < any.count(); ++f)
            if (compactFields.isEmpty() || compactFields.contains(any.fieldName(f)))
                fields << any.fieldName(f);
        QVector<QVector<QVariant>> rows;
        QList<int> chosen;
        for (const QString &pin : selected) {
            const QSqlRecord record = parcel(pin);
            QVector<QVariant> values;
            for (int f = 0; f < record.count(); ++f)
                if (compactFields.isEmpty() || compactFields.contains(record.fieldName(f)))
                    values << record.value(f);
            chosen << int(rows.size());
            rows << values;
        }
        return ParcelRows(fields, rows, chosen);
    }

    // The parcel row of a PIN, all its columns.
    QSqlRecord parcel(const QString &pin) const
    {
        QSqlQuery q(sample->Database());
        q.prepare("SELECT * FROM " + state.sqlDialect->QuoteIdentifier(state.databaseType, state.tblParcels) +
                  " WHERE " + state.sqlDialect->QuoteIdentifier(state.databaseType, state.colPin) + " = ?");
        q.addBindValue(pin);
        EXPECT_TRUE(q.exec() && q.next()) << pin.toStdString();
        return q.record();
    }

    // Runs the start's share of the page: task types, grid, page.
    void startPage()
    {
        ASSERT_TRUE(editor->GetTaskTypes());
        editor->BuildCreateTaskGrid(state.parcelFields.get());
        editor->BuildCreateTaskTab();
    }

    // The page activation: the fill from the selection and the initial type.
    void activate(const QStringList &pins)
    {
        selected = pins;
        editor->SetTaskMode(0);
        editor->BindTaskEditorGrid();
        editor->SetInitialTaskType();
    }

    void choose(const QString &alias)
    {
        const int index = editor->Types().IndexOfText(alias);
        ASSERT_GE(index, 0) << alias.toStdString();
        editor->cboCtTaskTypes_Click(index);
    }

    // The type selected and the grid reshaped for it without the list's
    // click rules (as the to-do import does).
    void shape(const QString &alias)
    {
        const int index = editor->Types().IndexOfText(alias);
        ASSERT_GE(index, 0) << alias.toStdString();
        editor->Types().Select(index);
        long id = -1;
        editor->Grid().UpdateCtGridByTaskType(editor->GetSelectedTaskTypeObject(id));
    }

    GridArray &rows() { return editor->Grid().Rows(); }
    QString cell(int row, long column) { return editor->Grid().Text(row, column); }
    QStringList column(long index)
    {
        QStringList cells;
        for (int r = 0; r < rows().Count(); ++r)
            cells << cell(r, index);
        return cells;
    }
    QStringList roles() { return column(state.ctGridCols.Role); }
    QStringList transactions() { return column(state.ctGridCols.Transaction); }
    QString id(long value) const { return QString::number(value); }

    void exec(const QString &sql)
    {
        QSqlQuery q(sample->Database());
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    }
    QString table(const QString &name) const { return '"' + sample->Table(name).replace(".", "\".\"") + '"'; }

    QTemporaryDir home;
    std::unique_ptr<TaskEditor> editor;
    QStringList selected;
    bool gridOpen = true;
    bool toDoOpen = false;
    // The fields the parcel grid reads; empty: all.
    QStringList compactFields;
    // The parcel grid's rows as it read them before, when set.
    std::optional<ParcelRows> gridAsRead;
    QList<QPair<QString, QString>> toDoValues;
    QString treePin;
    int rebinds = 0;

    ParcelServices &parcelBrowser() { return tree; }

private:
    // The parcel browser: its tree's selected folder's PIN is treePin, its
    // grid's selected rows those of the selected PINs while the grid is open.
    struct Tree : NullParcelServices {
        explicit Tree(TaskEditFixture &test) : test(test) {}
        QString GetSelectedTreePin() override { return test.treePin; }
        ParcelRows SelectedRows() override
        {
            return !test.gridOpen ? ParcelRows() : test.gridAsRead ? *test.gridAsRead : test.gridRows();
        }
        QList<long> SelectedParcelIds() override
        {
            const ParcelRows rows = SelectedRows();
            QList<long> ids;
            for (int row : rows.Selected())
                ids << long(rows.Value(row, test.state.colParcelID).toLongLong());
            return ids;
        }
        TaskEditFixture &test;
    } tree{*this};
    // The to-do page: a task is open while toDoOpen, with toDoValues.
    struct ToDo : NullToDoTaskServices {
        explicit ToDo(TaskEditFixture &test) : test(test) {}
        bool TaskIsOpen() override { return test.toDoOpen; }
        QList<QPair<QString, QString>> OpenTaskValues() override { return test.toDoValues; }
        TaskEditFixture &test;
    } toDo{*this};
};
