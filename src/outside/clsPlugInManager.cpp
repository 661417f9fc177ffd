/*
 * Turns a change in the register into one XML document and hands it to the page objects that are
 * exporting plug-ins. Tasks and attributes share a route: gathering fills a TaskCollections,
 * xmlConvertTaskToXML writes it, an empty result stops the delivery, and sendToExporters walks the
 * program state's tabObjects. The plug-in count gates both routes and starts at 0, so nothing is
 * sent until it is set; the respond method gates tasks only. A std::exception from gathering or
 * writing is reported here and ends the send instead of reaching the caller.
 */
#include "outside/clsPlugInManager.h"

#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/state/ProgramState.h"
#include "base/state/modGlobals.h"
#include "base/sql/TransactionSavepoint.h"
#include "base/errors/modMessaging.h"
#include "outside/AttributeGathering.h"
#include "outside/PlugInLogging.h"
#include "outside/PlugInTaskXml.h"
#include "outside/TaskCollections.h"
#include "outside/TaskGathering.h"
#include "outside/clsVendorPlugIn.h"
#include "platform/system/ProgramError.h"

#include <QElapsedTimer>
#include <QThread>

clsPlugInManager::AttributeStamp clsPlugInManager::StampNow()
{
    return {QDateTime::currentDateTime(), modGlobals::NewGuidString(),
            modGlobals::GetMachineName() + QLatin1Char(':') + modGlobals::GetWindowsUserName()};
}

// The column list starts as an empty list of the manager's own. setSelectedMasterColumns replaces
// the pointer and may leave it null, hence the check before each use.
clsPlugInManager::clsPlugInManager(ProgramState &state)
    : m_state(state), m_selectedMasterColumns(std::make_shared<QStringList>()), m_stamp(StampNow)
{
}

clsPlugInManager::~clsPlugInManager()
{
    // The list is the plug-in's own: it is emptied with the manager.
    if (m_selectedMasterColumns)
        m_selectedMasterColumns->clear();
}

void clsPlugInManager::report(const std::exception &e, const QString &procedure)
{
    qCWarning(plugInLog).noquote() << procedure << "failed; nothing was sent:" << ErrorBoundary::NumberOf(e)
                                   << ErrorBoundary::DescriptionOf(e);
    ErrorBoundary::Report(m_state, e, procedure, {.form = ErrorBoundary::Form::PlugIn});
}

QByteArray clsPlugInManager::xmlConvertTaskToXML(const TaskCollections &collections)
{
    try {
        return PlugInTaskXml::Build(collections);
    } catch (const std::exception &e) {
        report(e, QStringLiteral("clsPlugInManager.xmlConvertTaskToXML"));
        return QByteArray();
    }
}

QByteArray clsPlugInManager::GatherTaskDocument(long taskId, int eventSource)
{
    // A respond method of 0 turns tasks off altogether; otherwise the event source must equal it.
    // With a method of 2, source 2 passes and source 1 gives a null document.
    if (m_plugInCount <= 0 || m_respondMethod == 0 || eventSource != m_respondMethod)
        return QByteArray();
    TaskCollections collections;
    try {
        // Inside a command's transaction (the task commit's) the reading runs
        // under a savepoint: a statement the database refuses costs the
        // document, never the command's own work.
        TransactionSavepoint savepoint(m_state, QStringLiteral("gather_task_document"));
        const QStringList columns = m_selectedMasterColumns ? *m_selectedMasterColumns : QStringList();
        TaskGathering(m_state).Gather(taskId, columns, m_selectedAcresColumn, m_maxAliasWidth, collections);
        // Reached only when Gather did not throw. After an exception the savepoint is destroyed
        // unreleased before the handler below runs.
        savepoint.Release();
    } catch (const std::exception &e) {
        report(e, QStringLiteral("clsPlugInManager.m_frmStart_SendTaskToVendors"));
        return QByteArray();
    }
    return xmlConvertTaskToXML(collections);
}

void clsPlugInManager::sendToExporters(const QString &taskType, const QByteArray &document, long eventType)
{
    // The collection may change while a plug-in answers: walk a copy.
    const auto objects = m_state.tabObjects;
    for (const auto &object : objects) {
        auto *wrapper = dynamic_cast<clsVendorPlugIn *>(object.get());
        if (!wrapper)
            continue;
        // Only 1 and 3 export. Any other value, such as the 0 a failed start-up handshake sets,
        // skips the plug-in.
        const int method = wrapper->TransferalMethod();
        if (method != 1 && method != 3)
            continue;
        wrapper->setMaximumAliasWidth(m_maxAliasWidth);
        wrapper->SendTaskToVendorXML(taskType, document, eventType);
    }
}

void clsPlugInManager::DeliverTaskDocument(const QByteArray &document)
{
    if (document.isEmpty())
        return;
    // Event type 0 marks the document as a task. Its type is read back from the document, as the
    // collections are gone by now.
    sendToExporters(PlugInTaskXml::TaskTypeOf(document), document, 0);
}

void clsPlugInManager::m_frmStart_SendTaskToVendors(long taskId, int eventSource)
{
    DeliverTaskDocument(GatherTaskDocument(taskId, eventSource));
}

void clsPlugInManager::m_frmStart_SendAttributeToVendors(const QString &attributeId, long documentId,
                                                         int eventType)
{
    Delay(m_attributeDelay);
    QString taskType;
    SendAttributeToVendors(attributeId, documentId, eventType, taskType);
}

void clsPlugInManager::SendAttributeToVendors(const QString &attributeId, long documentId, long eventType,
                                              QString &taskType)
{
    if (m_plugInCount <= 0 || eventType == 0)
        return;
    TaskCollections collections;
    try {
        const AttributeStamp stamp = m_stamp();
        const QStringList columns = m_selectedMasterColumns ? *m_selectedMasterColumns : QStringList();
        AttributeGathering(m_state).Gather(attributeId, eventType, taskType, columns, m_selectedAcresColumn,
                                           stamp.now, stamp.guid, stamp.machineUser, collections);
    } catch (const std::exception &e) {
        report(e, QStringLiteral("clsPlugInManager.SendAttributeToVendors"));
        return;
    }
    const QByteArray document = xmlConvertTaskToXML(collections);
    if (document.isEmpty())
        return;
    // The event type is not 0 here, so the plug-in labels the document as an attribute change.
    sendToExporters(taskType.isEmpty() ? QStringLiteral("Attribute") : taskType, document, eventType);
}

void clsPlugInManager::Delay(double seconds)
{
    if (seconds <= 0)
        return;
    // The window handles no event meanwhile.
    QElapsedTimer clock;
    clock.start();
    const qint64 until = qint64(seconds * 1000);
    // A sleep may end early, so the clock is read again. The lower bound of 1 matters when time
    // runs out between the test and the subtraction: a negative rest would become a huge unsigned
    // sleep. For 0.25 seconds the loop runs until 250 ms.
    while (clock.elapsed() < until)
        QThread::msleep(qMax<qint64>(1, until - clock.elapsed()));
}
