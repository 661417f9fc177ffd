#pragma once

// The sample project open in a program state with its to-do queue (the
// sample's TASKIMPORT setting, table "ToDoTasks"), on the backend of the
// test's parameter, and helpers that read and write the to-do rows directly.

#include "SampleStateFixture.h"

#include "todotasks/clsToDoTasks.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

class ToDoFixture : public SampleBackendFixture {
protected:
    void SetUpSample() override
    {
        ASSERT_TRUE(state.toDoTasks) << "the sample configures the to-do queue";
        ASSERT_TRUE(state.toDoTasks->IsConfigured());
        queue().SetCurrentUser("clerk");
        QObject::connect(&queue(), &clsToDoTasks::Changed, [this] { ++refreshes; });
    }

    clsToDoTasks &queue() { return *state.toDoTasks; }
    QString toDoTable() const { return '"' + sample->Table("ToDoTasks").replace(".", "\".\"") + '"'; }

    // Runs a statement on the sample's connection; "T" stands for the to-do table.
    void exec(QString sql, const QVariantList &values = {})
    {
        sql.replace("{T}", toDoTable());
        QSqlQuery q(sample->Database());
        ASSERT_TRUE(q.prepare(sql)) << sql.toStdString() << q.lastError().text().toStdString();
        for (const QVariant &v : values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << sql.toStdString() << q.lastError().text().toStdString();
    }
    // One row per to-do row of the task, in id order: status|user open|user close|time open set|time close
    // set.
    QStringList rowsOf(const QString &taskId)
    {
        QSqlQuery q(sample->Database());
        q.prepare("SELECT \"MR_STATUS\", \"MR_USEROPEN\", \"MR_USERCLOSE\", \"MR_TIMEOPEN\", "
                  "\"MR_TIMECLOSE\" FROM " +
                  toDoTable() + " WHERE \"MR_TASKID\" = ? ORDER BY \"ID\"");
        q.addBindValue(taskId);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        QStringList rows;
        while (q.next())
            rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                q.value(3).isNull() ? "-" : "t", q.value(4).isNull() ? "-" : "t"}
                        .join('|');
        return rows;
    }

    int refreshes = 0;
};
