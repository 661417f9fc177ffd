#pragma once

// The settings and shared state of the map link: how parcels are linked to
// the map, the status of the map listener's last reply, the geodatabase
// version the map reported and the attribute-transfer setting. A plain
// holder: what is set is what is read.

#include <QString>

class LinkingModel {
public:
    // Status of the listener's last reply: 0 waiting, 1 success, 2 failed,
    // 4 not editable, 5 editable.
    long ReplyStatus() const { return m_replyStatus; }
    void setReplyStatus(long v) { m_replyStatus = v; }
    // Linking-model code: 0 none, 1 parcel point, 2 parcel polygon, 3 point and
    // polygon, 4 parcel-fabric polygon, 5 point and fabric polygon. Read as
    // bits too: 1 points, 2 polygons, 4 fabric.
    long Model() const { return m_model; }
    void setModel(long v) { m_model = v; }
    // Non-empty: the task commit asks the map to transfer feature attributes.
    QString TransferToMasterLinking() const { return m_transferToMasterLinking; }
    void setTransferToMasterLinking(const QString &v) { m_transferToMasterLinking = v; }
    // The geodatabase version of the map's "version" reply; empty until then
    // and for a geodatabase without versions.
    QString SdeVersion() const { return m_sdeVersion; }
    void setSdeVersion(const QString &v) { m_sdeVersion = v; }

private:
    long m_replyStatus = 0;
    long m_model = 0;
    QString m_transferToMasterLinking;
    QString m_sdeVersion;
};
