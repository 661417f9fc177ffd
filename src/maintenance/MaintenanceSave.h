#pragma once

// The maintenance save (frmStart.cmdMaintSave_Click without its views): the
// fields the user changed become one UPDATE of the parcel row with the
// modification date; changed map attributes of a linked parcel need the map
// listener's editable answer (else they are left out, with the user's leave
// for the others); afterwards the listener hears "UPDATE|" and the vendor
// plug-ins the attribute event. An edited field is written only while the
// parcel still holds the value the view read: when another clerk changed it
// in the meantime nothing is written and the clerk is told which field
// changed and to what. Also frmStart.HasPendingTasks.

#include "base/sql/ProjectSql.h"
#include "base/services/ServicePeers.h"
#include "maintenance/MaintenanceField.h"
#include "maintenance/ParcelRead.h"

#include <QList>

class MainChrome;
struct ProgramState;

class MaintenanceSave {
public:
    enum class Outcome {
        Unchanged, // nothing to write (also after the all-map-fields message)
        Declined,  // the user kept the others from being written
        Written,
        Failed,  // reported; nothing written
        Changed, // another clerk changed an edited field since it was read;
                 // shown, nothing written
    };

    // The map link's peer asks the map whether it is editable and hears the
    // update; the outside-data peer sends the attribute event while the
    // chrome's tool "Integration" is checked.
    // writer: who holds the parcel's copy; its write is announced with it.
    MaintenanceSave(ProgramState &state, const MainChrome &chrome, const ServicePeers &peers,
                    const void *writer = nullptr);
    // The commands heard writing the parcel since the view read it; the
    // message of Outcome::Changed names them.
    void SetChangedBy(const QStringList &commands) { m_changedBy = commands; }

    // Saves the parcel's changed fields, in the order given.
    Outcome Save(qint64 parcelId, bool linked, const QList<MaintenanceField> &fields);
    // True when the parcel is a member of an open task; false after a
    // reported error.
    bool HasPendingTasks(qint64 masterId);

    // AttributeEventType "Edit Parcel".
    static constexpr long EditParcelEvent = 2;

    // The typed fields a Written or Unchanged save did not write (the map
    // attributes the map would not let be edited): they stay on the page.
    const QStringList &LeftOut() const { return m_leftOut; }

    // The parcel's row as the save found it after another clerk's change
    // (Outcome::Changed): what the next save of the same edits expects.
    const ParcelRead &CurrentRow() const { return m_current; }

    static QString AllSkippedMessage(const QString &productTitle);
    // The message of Outcome::Changed: one line per field that holds another
    // value now ("Legal Description is now \"X\".").
    // ("Legal Description is now \"X\"."), opened by who changed it: the
    // commands heard, else another user.
    static QString ChangedMeanwhileMessage(const QStringList &fieldLines, const QStringList &changedBy = {});
    static QString SomeSkippedQuestion(const QString &productTitle);
    // Who changed a parcel meanwhile: the commands heard, quoted, else
    // "Another user".
    static QString ChangedByText(const QStringList &changedBy);

private:
    // Shows why edited values cannot be held by their columns; true when
    // there was any.
    bool refused(const QList<MaintenanceField> &fields);
    // Shows whose map question waits, when one does and the save would ask.
    bool mapQuestionWaits();
    bool mapEditable();
    // Runs the UPDATE; Changed when an expected field holds another value
    // now, Failed when a rule of the register kept a value written (each
    // shown, nothing written). expectedValues: the value bound for each.
    Outcome write(qint64 parcelId, const QString &setList, const QVariantList &values,
                  const QList<const MaintenanceField *> &expected, const QVariantList &expectedValues);
    // Shows the fields whose written value the register kept as they were;
    // true when there was any.
    bool kept(qint64 parcelId, const QList<const MaintenanceField *> &written, const QVariantList &values);
    void showChanged(const QList<const MaintenanceField *> &expected);
    void announce(qint64 parcelId, bool mapFieldWritten);

    ProgramState &m_state;
    const MainChrome &m_chrome;
    ServicePeers m_peers;
    ProjectSql m_sql;
    ParcelRead m_current;
    const void *m_writer = nullptr;
    QStringList m_changedBy;
    QStringList m_leftOut;
};
