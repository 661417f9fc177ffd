#pragma once

// Carries the register's own changes to the vendor plug-ins: a task created
// or completed (read back into the task collections and written as a task
// document) and a parcel's saved attributes (a one-transaction "Attribute"
// document). One manager per open project, made by the main window's start
// and released at its shut-down, before the plug-ins.
//
// A task reaches the plug-ins in two steps, so that the task commit can read
// it inside its database transaction and deliver it once committed:
// GatherTaskDocument gives the document (null when nothing is to be sent),
// DeliverTaskDocument hands it to every plug-in that exports.

#include <QByteArray>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

struct ProgramState;
struct TaskCollections;

class clsPlugInManager {
public:
    explicit clsPlugInManager(ProgramState &state);
    ~clsPlugInManager();

    QWidget *ParentForm() const { return m_parentForm; }
    void setParentForm(QWidget *form) { m_parentForm = form; }
    // Name of the connection the manager reads through.
    QString AdoConnection() const { return m_adoConnection; }
    void setAdoConnection(const QString &connection) { m_adoConnection = connection; }
    void setPlugInCount(int count) { m_plugInCount = count; }
    void setRespondMethod(int method) { m_respondMethod = method; }
    void setSelectedAcresColumn(const QString &column) { m_selectedAcresColumn = column; }
    // The plug-in's own column list, kept (not copied).
    void setSelectedMasterColumns(std::shared_ptr<QStringList> columns)
    {
        m_selectedMasterColumns = std::move(columns);
    }

    int PlugInCount() const { return m_plugInCount; }
    int RespondMethod() const { return m_respondMethod; }
    int MaxAliasWidth() const { return m_maxAliasWidth; }

    // The main window's event SendTaskToVendors, in one step.
    void m_frmStart_SendTaskToVendors(long taskId, int eventSource);
    // The main window's event SendAttributeToVendors: a short pause, then the
    // attribute document to every exporting plug-in.
    void m_frmStart_SendAttributeToVendors(const QString &attributeId, long documentId, int eventType);

    // The task document when a plug-in wants the event (the count, the
    // respond method); null otherwise or after an error, which is shown.
    QByteArray GatherTaskDocument(long taskId, int eventSource);
    // Hands the document to every exporting plug-in, in page order.
    void DeliverTaskDocument(const QByteArray &document);

    // What the attribute document carries besides the parcel: the moment,
    // the GUID and the machine and user; the clock for tests.
    struct AttributeStamp {
        QDateTime now;
        QString guid;
        QString machineUser;
    };
    void SetAttributeStamp(std::function<AttributeStamp()> stamp) { m_stamp = std::move(stamp); }
    // The stamp of this moment: the machine and user by the program's
    // current-user rule (modGlobals::GetMachineName, GetWindowsUserName).
    static AttributeStamp StampNow();
    // The pause before an attribute change is passed on (0.25 s).
    void SetAttributeDelay(double seconds) { m_attributeDelay = seconds; }

    // The task document of the collections; null after an error, which is
    // shown (and logged).
    QByteArray xmlConvertTaskToXML(const TaskCollections &collections);
    void SendAttributeToVendors(const QString &attributeId, long documentId, long eventType,
                                QString &taskType);
    void Delay(double seconds);

private:
    // Hands the document to every exporting plug-in.
    void sendToExporters(const QString &taskType, const QByteArray &document, long eventType);
    void report(const std::exception &e, const QString &procedure);

    ProgramState &m_state;
    QPointer<QWidget> m_parentForm;
    QString m_adoConnection;
    int m_plugInCount = 0;
    int m_respondMethod = 0;
    QString m_selectedAcresColumn;
    std::shared_ptr<QStringList> m_selectedMasterColumns;
    int m_maxAliasWidth = 10;
    double m_attributeDelay = 0.25;
    std::function<AttributeStamp()> m_stamp;
};
