/*
 * Builds each command for the map listener as one line of text and sends nothing itself. The
 * commands with fields hand their word and an ordered field list to compose, and lists of ids
 * first pass through JoinIds to become a single field. Commands without fields return the bare
 * word. The receiver can tell fields apart only by position, so the order inside each brace list
 * is part of the protocol.
 */
#include "base/text/MapLinkMessage.h"

#include "base/services/MapLinkServices.h"

QString MapLinkMessage::EditSessionMessage()
{
    return MapLinkServices::EditSessionMessage();
}

// An empty field still gets its "|", which keeps the later fields in their places: the word "A"
// with the fields "x", "" and "y" gives "A|x||y".
QString MapLinkMessage::compose(const QString &word, const QStringList &fields)
{
    QString text = word;
    for (const QString &field : fields)
        text += QLatin1Char('|') + field;
    return text;
}

// The ids 7 and 12 give "7,12". An empty list gives an empty text, so Locate then yields "LOCATE|"
// with its field present but empty.
QString MapLinkMessage::JoinIds(const QList<qint64> &ids)
{
    QStringList parts;
    parts.reserve(ids.size());
    for (qint64 id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

QString MapLinkMessage::Connect(const QString &stateCode, const QString &county, const QString &projectName,
                                const QString &dataSource, const QString &schema, const QString &userName,
                                const QString &password)
{
    return compose("CONNECT", {stateCode, county, projectName, dataSource, schema, userName, password});
}

QString MapLinkMessage::GetVersion()
{
    return "GETVERSION";
}

QString MapLinkMessage::Locate(const QList<qint64> &ids)
{
    return compose("LOCATE", {JoinIds(ids)});
}

QString MapLinkMessage::LocateHistorical(const QList<qint64> &ids)
{
    return compose("LOCATEHISTORICAL", {JoinIds(ids)});
}

QString MapLinkMessage::Select()
{
    return "SELECT";
}

QString MapLinkMessage::FlashGeoParcel(qint64 featureId)
{
    return compose("FLASHGEOPARCEL", {QString::number(featureId)});
}

QString MapLinkMessage::VerifyEditState()
{
    return "VERIFYEDITSTATE";
}

QString MapLinkMessage::Update(const QList<qint64> &ids)
{
    return compose("UPDATE", {JoinIds(ids)});
}

QString MapLinkMessage::BuildGeoParcels()
{
    return "BUILDGEOPARCELS";
}

QString MapLinkMessage::CtGeoLink(const QList<QPair<qint64, qint64>> &featureParcelPairs, long centroidCode,
                                  long nonCentroidCode)
{
    // Each pair is laid out as two neighbouring ids, so the joined field always holds an even
    // count. The pairs (11,501) and (12,502) with the codes 3 and 4 give
    // "CTGEOLINK|11,501,12,502|3|4".
    QList<qint64> flat;
    for (const auto &pair : featureParcelPairs)
        flat << pair.first << pair.second;
    return compose("CTGEOLINK",
                   {JoinIds(flat), QString::number(centroidCode), QString::number(nonCentroidCode)});
}

QString MapLinkMessage::CreatePlan(const CreatePlanInfo &plan)
{
    const QString text = compose("CREATEPLAN", {plan.planName.trimmed(), plan.description.trimmed(),
                                                plan.surveyorName.trimmed(), plan.surveyDate.trimmed(),
                                                plan.legalDate.trimmed()});
    // Apostrophes are doubled across the finished message, which touches field text only, as the
    // word and the bars contain none: "O'Hara" becomes "O''Hara".
    return QString(text).replace(QLatin1Char('\''), QLatin1String("''"));
}

QString MapLinkMessage::Retire(qint64 id)
{
    return compose("RETIRE", {QString::number(id)});
}

QString MapLinkMessage::TransferFeatureAttributes(const QList<qint64> &ids)
{
    return compose("TRANSFERFEATUREATTRIBUTES", {JoinIds(ids)});
}

QString MapLinkMessage::Link(qint64 id, long pointClassKind, long pointClassCode, bool geoLink)
{
    // The flag changes the word alone; the three fields and their order are the same for both.
    return compose(geoLink ? "GEOLINK" : "LINK",
                   {QString::number(id), QString::number(pointClassKind), QString::number(pointClassCode)});
}

QString MapLinkMessage::LinkCommonArea(qint64 commonAreaId)
{
    // Shares the word "LINK" with Link but carries one field instead of three, so the field count
    // is what separates the two forms.
    return compose("LINK", {QString::number(commonAreaId)});
}

QString MapLinkMessage::LinkCondoUnits(const QList<qint64> &unitIds, bool stack)
{
    return compose(stack ? "STACKCONDOUNITS" : "LINKCONDOUNITS", {JoinIds(unitIds)});
}

QString MapLinkMessage::SnakeLink(const QList<qint64> &ids, long pointClassKind, long pointClassCode)
{
    return compose("SNAKELINK",
                   {JoinIds(ids), QString::number(pointClassKind), QString::number(pointClassCode)});
}

QString MapLinkMessage::Unlink(const QList<qint64> &ids)
{
    return compose("UNLINK", {JoinIds(ids)});
}
