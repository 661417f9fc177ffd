/*
 * Stands in for a vendor plug-in: a test sets the answers as plain public fields, passes the
 * object to the code under test, then reads back the calls and the documents it was sent. Nearly
 * all methods go through one private helper, which records the name, throws if the test asked for
 * that, and otherwise returns the set answer. Arguments worth checking are stored before the
 * helper runs, so they are there even when the call throws.
 */
#pragma once

// A vendor plug-in component whose answers a test sets and whose calls it
// reads back. A member named in throwIn throws when called.

#include "platform/plugin/VendorPlugInComponent.h"

#include <QByteArray>
#include <QSet>
#include <QStringList>

#include <stdexcept>

class FakeVendorComponent : public VendorPlugInComponent {
public:
    // Holds copies, because the identifier, type and event arrive by reference and the caller's
    // variables may change afterwards.
    struct Sent {
        long taskId;
        QString taskType;
        long eventType;
        QByteArray document;
    };

    QString type = QStringLiteral("MRA_Test");
    bool initializeResult = true;
    bool initPlugInResult = true;
    bool administrator = true;
    int respond = 1, transferal = 3;
    QString caption = QStringLiteral("Tax Roll");
    QStringList results{QStringLiteral("ready")}, vendorErrors, plugInErrors;
    bool sendResult = true;
    long nextTaskId = 41;
    int width = 0;
    QString acres;
    // Every call hands out this same list, so what a caller adds or removes is visible to the test
    // here.
    std::shared_ptr<QStringList> columns = std::make_shared<QStringList>();
    // Takes the names as they appear in calls. These are the method names except for two:
    // SetMasterTableName is recorded as "MasterTableName" and SetPins as "Pins".
    QSet<QString> throwIn;
    QStringList calls;
    QList<Sent> sent;
    QList<QByteArray> ranges;
    QStringList initializeArguments;
    // Outlives the component, so a test can read it after the release.
    std::shared_ptr<int> killed = std::make_shared<int>(0);

    QString GetPlugInType() override { return call("GetPlugInType", type); }
    bool Initialize(const QString &a, const QString &b, const QString &c, const QString &d,
                    const QString &e) override
    {
        initializeArguments = {a, b, c, d, e};
        return call("Initialize", initializeResult);
    }
    void SetMasterTableName(const QString &) override { call("MasterTableName", 0); }
    QString TabCaption() override { return call("TabCaption", caption); }
    int GetRespondMethod() override { return call("GetRespondMethod", respond); }
    int GetTransferalMethod() override { return call("GetTransferalMethod", transferal); }
    QStringList ExportRangeTypes() override
    {
        return call("ExportRangeTypes", QStringList{"Parcel", "Task"});
    }
    QStringList ExportRangeMasksLow() override
    {
        return call("ExportRangeMasksLow", QStringList{"", "999999"});
    }
    QStringList ExportRangeMasksHigh() override
    {
        return call("ExportRangeMasksHigh", QStringList{"", "999999"});
    }
    QStringList ImportRangeTypes() override { return call("ImportRangeTypes", QStringList{"Deed"}); }
    QStringList ImportRangeMasksLow() override { return call("ImportRangeMasksLow", QStringList{"AAA"}); }
    QStringList ImportRangeMasksHigh() override { return call("ImportRangeMasksHigh", QStringList{"AAA"}); }
    int TaskPullType() override { return call("TaskPullType", 4); }
    int TaskPushType() override { return call("TaskPushType", 5); }
    std::shared_ptr<QStringList> SelectedMasterColumns() override
    {
        return call("SelectedMasterColumns", columns);
    }
    bool UserIsAdministrator(QString &) override { return call("UserIsAdministrator", administrator); }
    QString SelectedAcresColumn() override { return call("SelectedAcresColumn", acres); }
    void SetPins(PinGlyphs *) override { call("Pins", 0); }
    bool initPlugIn() override { return call("initPlugIn", initPlugInResult); }
    // This and the two error lists skip the helper, so reading them leaves no entry in calls, and
    // naming them in throwIn has no effect.
    QStringList Results() override { return results; }
    QStringList VendorErrors() override { return vendorErrors; }
    QStringList PlugInErrors() override { return plugInErrors; }
    QString MergeName() override { return call("MergeName", QStringLiteral("Combination")); }
    QString SplitName() override { return call("SplitName", QStringLiteral("Subdivision")); }
    void SetMaximumAliasWidth(int w) override
    {
        // Called before the width is stored, so when it throws the old width stays.
        call("SetMaximumAliasWidth", 0);
        width = w;
    }
    int MaximumAliasWidth() override { return call("MaximumAliasWidth", width); }
    long NextTaskID() override { return call("NextTaskID", nextTaskId); }
    bool SendTaskToPlugInXML(long &id, QString &taskType, long &eventType,
                             const QByteArray &document) override
    {
        sent.append({id, taskType, eventType, document});
        return call("SendTaskToPlugInXML", sendResult);
    }
    bool SendExportToPlugInXML(const QByteArray &document) override
    {
        // Exports and imports share one list in order of arrival. The entry in calls tells which
        // of the two a document came by.
        ranges << document;
        return call("SendExportToPlugInXML", sendResult);
    }
    bool SendImportToPlugInXML(const QByteArray &document) override
    {
        ranges << document;
        return call("SendImportToPlugInXML", sendResult);
    }
    QString GetAboutInfo() override { return call("GetAboutInfo", QStringLiteral("Fake plug-in 1.0")); }
    void killPlugin() override
    {
        // Counted before the helper can throw, so a failing kill is still counted.
        ++*killed;
        call("killPlugin", 0);
    }

private:
    // T is deduced from the answer. Methods that return nothing pass a 0 and drop the result, just
    // to be recorded and to be able to throw.
    template <typename T> T call(const char *name, T value)
    {
        // Recorded before the throw, so calls lists failed calls too.
        calls << QLatin1String(name);
        if (throwIn.contains(QLatin1String(name)))
            throw std::runtime_error(std::string(name) + " failed");
        return value;
    }
};
