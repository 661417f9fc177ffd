#pragma once

// The sample state fixture on SQLite and PostgreSQL, with helpers for
// hand-made statements, for the parcel commands' tests.

#include "SampleStateFixture.h"

#include <QVariant>

class SampleStateTest : public SampleBackendFixture {
protected:
    QVariant scalar(const QString &sql) const;
    // A table name of the sample written for a hand-made statement.
    QString table(const QString &name) const;
    long count(const QString &tableName, const QString &where = QString()) const;
};
