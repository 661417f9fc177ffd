#pragma once

// Services that do nothing and answer "nothing there", for tests that need
// a service only to hand it on. A test's own fake derives from one and
// overrides what the test watches.

#include "base/services/LegacyTaskServices.h"

class NullLegacyTaskServices : public LegacyTaskServices {
public:
    void InsertLegacyTask(long, const QStringList &) override {}
    long WriteTask(long, const QStringList &) override { return 0; }
    void AfterWrite(long, long) override {}
    bool CloseOpenTransactions(long, qint64, QList<long> &) override { return false; }
    void AnnounceCompleted(const QList<long> &) override {}
};
