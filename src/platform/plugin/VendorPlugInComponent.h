#pragma once

// A vendor plug-in component: the outside object that receives the program's
// task and attribute documents and the record-range documents of its page.
// The program reaches it only through these members; a sample lives in
// plugins/. Every call may throw: the callers treat an exception as a failed
// call of the component.
//
// Documents are handed over as UTF-8 XML text; a null array stands for "no
// document".

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class PinGlyphs;

class VendorPlugInComponent {
public:
    virtual ~VendorPlugInComponent() = default;

    // Its kind: the part before the first "_", upper-cased, must be "MRA".
    virtual QString GetPlugInType() = 0;
    // The outgoing swap connection's five settings; false refuses the start.
    virtual bool Initialize(const QString &dsnName, const QString &setting2, const QString &setting3,
                            const QString &setting4, const QString &setting5) = 0;
    virtual void SetMasterTableName(const QString &tableName) = 0;
    virtual QString TabCaption() = 0;
    // PlugInRespondMethod: 0 never, 1 when a task is created, 2 when completed.
    virtual int GetRespondMethod() = 0;
    // PlugInTransferalMethod: 0 none, 1 export, 2 import, 3 both.
    virtual int GetTransferalMethod() = 0;
    virtual QStringList ExportRangeTypes() = 0;
    virtual QStringList ExportRangeMasksLow() = 0;
    virtual QStringList ExportRangeMasksHigh() = 0;
    virtual QStringList ImportRangeTypes() = 0;
    virtual QStringList ImportRangeMasksLow() = 0;
    virtual QStringList ImportRangeMasksHigh() = 0;
    virtual int TaskPullType() = 0;
    virtual int TaskPushType() = 0;
    // The parcel-table columns it wants; the program removes those the table
    // lacks from this very list.
    virtual std::shared_ptr<QStringList> SelectedMasterColumns() = 0;
    virtual bool UserIsAdministrator(QString &userName) = 0;
    virtual QString SelectedAcresColumn() = 0;
    virtual void SetPins(PinGlyphs *pins) = 0;
    // The start-up handshake.
    virtual bool initPlugIn() = 0;
    // Its answers to the last call, read after each call; never cleared by
    // the program.
    virtual QStringList Results() = 0;
    virtual QStringList VendorErrors() = 0;
    virtual QStringList PlugInErrors() = 0;
    virtual QString MergeName() = 0;
    virtual QString SplitName() = 0;
    virtual void SetMaximumAliasWidth(int width) = 0;
    virtual int MaximumAliasWidth() = 0;
    // The id it gives the next task; -1 refuses the send.
    virtual long NextTaskID() = 0;
    virtual bool SendTaskToPlugInXML(long &taskId, QString &taskType, long &attributeEventType,
                                     const QByteArray &document) = 0;
    virtual bool SendExportToPlugInXML(const QByteArray &document) = 0;
    virtual bool SendImportToPlugInXML(const QByteArray &document) = 0;
    virtual QString GetAboutInfo() = 0;
    // Called once as its holder lets it go.
    virtual void killPlugin() = 0;
};
