#pragma once

// Keeps the parcels' link status and their link transactions in the database
// in step with what the map listener reports. Ids and PINs come from the
// listener: ids enter a statement only as whole numbers parsed here, PINs only
// as bound values.

#include "base/sql/JudgedParcels.h"
#include "base/sql/ProjectSql.h"
#include "maplink/ParcelIdList.h"
#include "maplink/ReplyRecording.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringView>

#include <functional>
#include <QString>

struct ProgramState;

class LinkStatusRecords {
public:
    // shownPin names a parcel whose number cannot be read in a box.
    explicit LinkStatusRecords(ProgramState &state, ReplyRecording::ShownPin shownPin = {});

    // The parcels a link reply names, as the register holds them: the active
    // ones, whose link is recorded; the retired ones (with their PINs) and
    // those no longer there, whose link is not, in the reply's order. And the
    // tasks whose link transactions the recording closed.
    struct LinkedParcels {
        struct NotRecorded {
            qint64 id;
            QString pin; // empty for a parcel no longer there
            bool gone;
        };
        QList<qint64> recorded;
        QList<NotRecorded> notRecorded;
        QSet<long> tasks;
    };

    // Sets the link status "L" (NULL when unlinking) of the listed parcel ids,
    // in one transaction; a failure is reported and writes nothing. The
    // write is announced as the command's once it is committed.
    void UpdateParcelStatus(const QString &idList, bool unlink, const QString &command);

    // The listed parcels as a question about their link status is asked:
    // each one there with its PIN and link status (NULL read as empty).
    struct AsAsked {
        QString pin;
        QString status;
    };
    // False when they cannot be read (reported as a reply's recording is,
    // with what the map reported of them: mapReport).
    bool StatusesOf(const QString &idList, QHash<qint64, AsAsked> &asked,
                    ReplyRecording::MapReport mapReport = ReplyRecording::MapReport::None);
    // Unlinks, in one transaction, those of the parcels still of the link
    // status they were asked about (or unlinked already): another clerk's
    // link, retirement or delete since is left as it is, the parcel passed
    // over with the reason.
    // The write is announced as the command's once it is committed. False
    // when the recording failed (it was reported, with what the map did:
    // mapReport).
    bool UnlinkAsAsked(const QString &idList, const QHash<qint64, AsAsked> &asked, const QString &command,
                       QList<JudgedParcels::PassedOver> &passedOver,
                       ReplyRecording::MapReport mapReport = ReplyRecording::MapReport::Unlinked);

    // The steps of a reply's recording (ReplyRecording), each throwing
    // DatabaseError with the failing statement and reported under its
    // procedure's name:
    // the link status of the listed parcel ids, as UpdateParcelStatus;
    ReplyRecording::Step ParcelStatusStep(const QString &idList, bool unlink);
    // the same for a list of PINs (PINs that match no parcel are left out),
    // the ids written added to `written`;
    ReplyRecording::Step ParcelStatusByPinsStep(const QString &pinList, bool unlink, QList<qint64> &written);
    // the open link transactions ("L", no TimeClose) of the listed parcels
    // closed now, by the current user, their tasks added to `tasks`;
    ReplyRecording::Step LinkTransactionStep(const QString &idList, QSet<long> &tasks);
    // a link reply: the link status "L" of the listed parcels that are there
    // and active, sorted into `parcels`;
    ReplyRecording::Step LinkedStatusStep(const QString &idList, LinkedParcels &parcels);
    // and the open link transactions of the parcels recorded by it closed.
    ReplyRecording::Step RecordedLinkTransactionStep(LinkedParcels &parcels);

    // The ids of the parcels of a comma list of PINs (PINs that match no
    // parcel are left out).
    QList<qint64> IdsOfPins(const QString &pinList);
    // The PINs of the parcel ids, in their order; an id that matches no
    // parcel is left out.
    QStringList PinsOfIds(const QList<qint64> &ids);
    // Those of the parcel ids the register shows linked.
    QSet<qint64> LinkedOf(const QList<qint64> &ids);

    // The comma lists of ids, as ParcelIdList reads them.
    static QList<qint64> ParseIds(const QString &idList) { return ParcelIdList::Parse(idList); }
    static constexpr int BatchSize = ParcelIdList::BatchSize;
    static void ForEachBatch(QStringView idList, const std::function<void(const QList<qint64> &)> &batch)
    {
        ParcelIdList::ForEachBatch(idList, batch);
    }
    static bool IsIdList(QStringView idList) { return ParcelIdList::IsIdList(idList); }

private:
    void writeParcelStatus(const QString &idList, bool unlink);
    void writeParcelStatusByPins(const QString &pinList, bool unlink, QList<qint64> &written);
    void writeLinkedStatus(const QString &idList, LinkedParcels &parcels);
    // Hands the ids of the PINs to `batch`, BatchSize PINs looked up at a time.
    void forEachPinBatch(const QString &pinList, const std::function<void(const QList<qint64> &)> &batch);
    void closeLinkTransactions(const QString &idList, QSet<long> &tasks);
    // A step reported as the procedure, naming the running program and its
    // four-part version.
    static ReplyRecording::Step step(const QString &procedure, std::function<void()> work);

    ProgramState &m_state;
    ProjectSql m_sql;
    ReplyRecording::ShownPin m_shownPin;
};
