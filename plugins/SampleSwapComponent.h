#pragma once

// The sample vendor plug-in component. It connects to the outgoing swap
// connection's ODBC data source (setting 2 the login, setting 3 the
// password) and writes every document it receives into a table there:
//
//   SEQ (its task id), EVENT (the attribute event type, or "Export" /
//   "Import"), TASKTYPE (the task type, or the range type), TASKID (the
//   document's Task/@ID), DOCUMENT (the document's text)
//
// Setting 4 holds its options as "key=value" pairs separated by ";":
// respond (respond method, default 1), transferal (default 3), admin
// ("Y"/"N", default "Y"), table (default "SWAPDOCUMENTS"), columns (parcel
// columns, separated by ","), acres (the acres column), caption (default
// "Sample Swap"). A range document it cannot read is refused with its reason
// and writes nothing.

#include "platform/plugin/VendorPlugInComponent.h"

#include <QHash>
#include <QString>

class SampleSwapComponent : public VendorPlugInComponent {
public:
    SampleSwapComponent();
    ~SampleSwapComponent() override;

    QString GetPlugInType() override { return QStringLiteral("MRA_SampleSwap"); }
    bool Initialize(const QString &dsnName, const QString &setting2, const QString &setting3,
                    const QString &setting4, const QString &setting5) override;
    void SetMasterTableName(const QString &tableName) override { m_masterTable = tableName; }
    QString TabCaption() override { return option("caption", QStringLiteral("Sample Swap")); }
    int GetRespondMethod() override { return option("respond", QStringLiteral("1")).toInt(); }
    int GetTransferalMethod() override { return option("transferal", QStringLiteral("3")).toInt(); }
    QStringList ExportRangeTypes() override { return {QStringLiteral("Parcel"), QStringLiteral("Task")}; }
    QStringList ExportRangeMasksLow() override { return {QString(), QStringLiteral("999999")}; }
    QStringList ExportRangeMasksHigh() override { return {QString(), QStringLiteral("999999")}; }
    QStringList ImportRangeTypes() override { return {QStringLiteral("Parcel")}; }
    QStringList ImportRangeMasksLow() override { return {QString()}; }
    QStringList ImportRangeMasksHigh() override { return {QString()}; }
    int TaskPullType() override { return 0; }
    int TaskPushType() override { return 0; }
    std::shared_ptr<QStringList> SelectedMasterColumns() override { return m_columns; }
    bool UserIsAdministrator(QString &userName) override;
    QString SelectedAcresColumn() override { return option("acres", QString()); }
    void SetPins(PinGlyphs *pins) override { m_pins = pins; }
    bool initPlugIn() override;
    QStringList Results() override { return m_results; }
    QStringList VendorErrors() override { return m_vendorErrors; }
    QStringList PlugInErrors() override { return m_plugInErrors; }
    QString MergeName() override { return QStringLiteral("Merge"); }
    QString SplitName() override { return QStringLiteral("Split"); }
    void SetMaximumAliasWidth(int width) override { m_width = width; }
    int MaximumAliasWidth() override { return m_width; }
    long NextTaskID() override;
    bool SendTaskToPlugInXML(long &taskId, QString &taskType, long &attributeEventType,
                             const QByteArray &document) override;
    bool SendExportToPlugInXML(const QByteArray &document) override { return storeRange(document, "Export"); }
    bool SendImportToPlugInXML(const QByteArray &document) override { return storeRange(document, "Import"); }
    QString GetAboutInfo() override;
    void killPlugin() override;

private:
    QString option(const char *key, const QString &fallback) const;
    void begin();
    bool fail(const QString &why);
    bool store(qint64 seq, const QString &event, const QString &type, const QVariant &taskId,
               const QByteArray &document);
    bool storeRange(const QByteArray &document, const char *direction);

    QString m_connection;
    QString m_dsn;
    QString m_masterTable;
    QHash<QString, QString> m_options;
    std::shared_ptr<QStringList> m_columns;
    PinGlyphs *m_pins = nullptr;
    int m_width = 0;
    QStringList m_results, m_vendorErrors, m_plugInErrors;
};
