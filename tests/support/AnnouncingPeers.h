#pragma once

// The peers of a class that announces tasks to the vendor plug-ins: a chrome
// whose tool "btnIntegration" a test checks, and an outside-data service
// that records what it is asked to send.

#include "NullServices.h"

#include <QString>
#include <QStringList>

class IntegrationChrome : public NullMainChrome {
public:
    bool ToolChecked(const QString &name) const override { return name == "btnIntegration" && integration; }

    bool integration = false;
};

class AnnouncedTasks : public NullOutsideDataServices {
public:
    // "task id:respond method", in the order sent.
    void SendTaskToVendors(long taskId, int respondMethod) override
    {
        announced << QString("%1:%2").arg(taskId).arg(respondMethod);
    }
    void SendTaskToVendors(const QString &document) override { documents << document; }

    QStringList announced;
    QStringList documents;
};
