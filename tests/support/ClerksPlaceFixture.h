#pragma once

// The window on a fresh sample for the clerk's-place flows: the fields the
// parcel commands change shown as grid columns, a second clerk's connection
// (clerk B) on the same register, and the maintenance page in front.

#include "BlockGridStep.h"
#include "MainWindowFlow.h"

#include <QHeaderView>

#include <functional>

class ClerksPlaceFixture : public MainWindowFixture<::testing::TestWithParam<SampleProject::Backend>> {
protected:
    explicit ClerksPlaceFixture(QString clerkB) : m_clerkB(std::move(clerkB)) {}

    void TearDown() override
    {
        closeWindow();
        QSqlDatabase::removeDatabase(m_clerkB);
    }

    // The sample with these grid columns ("A|B|C"); `beforeOpen` writes to
    // it before the window opens.
    void startWith(const QString &columns, const std::function<void()> &beforeOpen = {})
    {
        closeWindow();
        QSqlDatabase::removeDatabase(m_clerkB);
        harness->ClearLog();
        harness->Map() = ListenerMap();
        prompter.clear();
        m_state = std::make_unique<ProgramState>();
        createSample(GetParam());
        if (IsSkipped() || HasFatalFailure())
            return;
        openOtherClerk(m_clerkB);
        ASSERT_FALSE(HasFatalFailure());
        exec("DELETE FROM " + quotedTable("Setup") + " WHERE \"VBVariableName\"='EXTRATABLECOLUMNS'");
        exec("INSERT INTO " + quotedTable("Setup") +
             " (\"BVKProduct\", \"MachineTarget\", \"ComponentTarget\", \"VBVariableName\", "
             "\"VBVariableType\", \"VBVariableValue\") VALUES ('MRA', '', '', 'EXTRATABLECOLUMNS', "
             "'String', '" +
             columns + "')");
        if (beforeOpen)
            beforeOpen();
        if (HasFatalFailure())
            return;
        openWindow(*m_state);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(harness.WaitForLog(1));
        window->abrMain().Tool("btnIntegration")->setChecked(false);
        showPage("MaintenanceControlsTab");
        harness->ClearLog();
        prompter.clear();
    }

    // The sample with the columns the parcel commands change, block 0104001
    // opened with nothing selected; `beforeOpen` as in startWith.
    void startInBlock(const std::function<void()> &beforeOpen = {})
    {
        startWith("ACTIVE|STATUS|PARCELTYPE|LEGAL", beforeOpen);
        if (IsSkipped() || HasFatalFailure())
            return;
        selectInBlock({});
        ASSERT_TRUE(WindowSettled(*window));
        prompter.clear();
    }

    // The clerk's step, to the settled window.
    void take(const BlockGridStep &s)
    {
        switch (s.kind) {
        case BlockGridStep::Click: {
            const int row = int(pinsShown().indexOf(BlockGridStep::Lot(s.lot)));
            ASSERT_GE(row, 0) << BlockGridStep::Lot(s.lot).toStdString();
            clickRow(row, s.modifiers);
            break;
        }
        case BlockGridStep::Key:
            QTest::keyClick(dgCards, s.key, s.modifiers);
            break;
        case BlockGridStep::Heading: {
            const int column = columnOf(s.field);
            ASSERT_GE(column, 0);
            QHeaderView *header = dgCards->horizontalHeader();
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(column) + 4, header->height() - 4));
            break;
        }
        }
        ASSERT_TRUE(WindowSettled(*window));
    }

    void exec(const QString &sql) const
    {
        QSqlQuery q(sample->Database());
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ' ' << q.lastError().text().toStdString();
    }
    void clerkB(const QString &sql) const
    {
        QSqlQuery q(QSqlDatabase::database(m_clerkB));
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ' ' << q.lastError().text().toStdString();
    }
    QString value(const QString &pin, const QString &column) const
    {
        return scalar("SELECT \"" + column + "\" FROM " + quotedTable("PARCELS") + " WHERE \"PIN\"='" + pin +
                      "'")
            .toString();
    }
    QString everything() const { return prompter.texts().join("\n---\n"); }
    QString currentPin() const
    {
        const QModelIndex current = dgCards->currentIndex();
        return current.isValid() ? pinAt(current.row()) : QString();
    }
    // The parcel grid's column of a field.
    int columnOf(const QString &field) const
    {
        const QList<ParcelGridColumn> &columns = gridModel().Columns();
        for (int c = 0; c < columns.size(); ++c)
            if (columns[c].dataField.compare(field, Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    }

    // Retire on the clerk's selection changes exactly the chosen parcels of
    // those shown that were active; the map holds linked what the register
    // holds linked, so the linked ones are taken off it too.
    void expectRetireWritesExactly(const QStringList &shown, const QStringList &chosen)
    {
        QStringList activeBefore;
        for (const QString &pin : shown)
            if (value(pin, "ACTIVE") == "Y")
                activeBefore << pin;
        for (const QString &pin : chosen)
            if (!value(pin, "STATUS").isEmpty())
                harness->Map().Link(sample->ParcelId(pin));
        prompter.clear();
        window->abrMain().Tool("btnRetire")->trigger();
        ASSERT_TRUE(WindowSettled(*window));
        QStringList retired;
        for (const QString &pin : activeBefore)
            if (value(pin, "ACTIVE") == "N")
                retired << pin;
        retired.sort();
        QStringList expected;
        for (const QString &pin : chosen)
            if (activeBefore.contains(pin))
                expected << pin;
        expected.sort();
        EXPECT_EQ(retired, expected) << everything().toStdString();
    }

    std::unique_ptr<ProgramState> m_state;

private:
    QString m_clerkB;
};
