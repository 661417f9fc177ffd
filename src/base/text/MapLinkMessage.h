#pragma once

// The commands the program sends to the map listener. A message is the
// command word in capitals followed by its fields, each preceded by "|"; a
// field that lists several values separates them by ",". Nothing is appended:
// no terminator, no length. Values are written as they are.

#include <QList>
#include <QString>
#include <QStringList>

// The fields of the plan dialog sent with "CREATEPLAN"; the dates are the
// pickers' values as short-date text, empty when a picker holds no date.
struct CreatePlanInfo {
    QString planName;
    QString description;
    QString surveyorName;
    QString surveyDate;
    QString legalDate;
};

class MapLinkMessage {
public:
    // The not-editable message that senders pass to SendToMRLWait.
    static QString EditSessionMessage();

    // The time limits of the protocol, in whole seconds.
    static constexpr int WaitLimit = 10;
    static constexpr int CreatePlanWaitLimit = 30;
    static constexpr int FabricRetireWaitLimit = 60;
    static constexpr int ConnectLimit = 5;

    static QString Connect(const QString &stateCode, const QString &county, const QString &projectName,
                           const QString &dataSource, const QString &schema, const QString &userName,
                           const QString &password);
    static QString GetVersion();
    static QString Locate(const QList<qint64> &ids);
    static QString LocateHistorical(const QList<qint64> &ids);
    static QString Select();
    static QString FlashGeoParcel(qint64 featureId);
    static QString VerifyEditState();
    static QString Update(const QList<qint64> &ids);
    static QString BuildGeoParcels();
    // Pairs of map feature id and new parcel id, in grid order.
    static QString CtGeoLink(const QList<QPair<qint64, qint64>> &featureParcelPairs, long centroidCode,
                             long nonCentroidCode);
    static QString CreatePlan(const CreatePlanInfo &plan);
    static QString Retire(qint64 id);
    static QString TransferFeatureAttributes(const QList<qint64> &ids);
    // "LINK", or "GEOLINK" for the state-specific workflow.
    static QString Link(qint64 id, long pointClassKind, long pointClassCode, bool geoLink);
    // The bulk condominium form: a common area alone.
    static QString LinkCommonArea(qint64 commonAreaId);
    // "LINKCONDOUNITS", or "STACKCONDOUNITS" when units are stacked.
    static QString LinkCondoUnits(const QList<qint64> &unitIds, bool stack);
    static QString SnakeLink(const QList<qint64> &ids, long pointClassKind, long pointClassCode);
    static QString Unlink(const QList<qint64> &ids);

    // Whole numbers in decimal joined by ",".
    static QString JoinIds(const QList<qint64> &ids);

private:
    static QString compose(const QString &word, const QStringList &fields);
};
