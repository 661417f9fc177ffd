#pragma once

#include <QString>

class ParcelRows;

// What the main window's start, shut-down and tools use of the map link;
// MapLinkService implements it.
class MapLinkServices {
public:
    virtual ~MapLinkServices() = default;

    // Connects to the map listener when a linking model is set and the client
    // is not connected yet; reports its own errors.
    virtual void ConnectToArcmap() = 0;
    // Closes the connection and shows the disconnected state (status panel 5
    // "ArcOff", btnConnect enabled, btnDisconnect disabled, grid caption).
    virtual void DisconnectFromArcmap() = 0;
    // Sends a message, connecting first when needed; nothing when no
    // connection comes about.
    virtual void SendToMRL(const QString &message) = 0;
    // Sends and waits for the reply status; false only when the map is not
    // editable (after showing notEditableMessage unless it is blank).
    // `command` names the command that asks; while another command's
    // question waits, the question is refused (ProgramError
    // ErrorNumber::MapQuestionWaiting) and nothing is sent.
    virtual bool SendToMRLWait(const QString &message, int timeoutSeconds, const QString &notEditableMessage,
                               const QString &command = QString()) = 0;
    // The command whose map question waits for its answer; empty when none.
    virtual QString WaitingQuestion() const = 0;
    // Asks the user for a point class of the kind other than the chosen one:
    // result[0] its kind, result[1] its code; both kept on Cancel.
    virtual void GetLinkingClassCode(long result[2]) = 0;

    // Why a command that asks the map does not start while another
    // command's question waits.
    static QString QuestionWaitingText(const QString &command)
    {
        return "\"" + command + "\" is waiting for the map; try again when it ends.";
    }

    // The not-editable message of the senders that need an edit session.
    static QString EditSessionMessage()
    {
        return QStringLiteral("An ArcMap edit session is required to complete the task.\r\n"
                              "Verify an edit session has been started and the correct geodatabase is being "
                              "edited.");
    }

    // The parcel commands of the tool bar and the parcel grid's menu, on the
    // parcels selected in the grid. Link and Link By Snake act on the rows
    // the tool took when the clerk gave it, before its wait on the map.
    virtual void LinkParcelRecord(const ParcelRows &taken) = 0;
    virtual void LinkParcelRecordsBySnake(const ParcelRows &taken) = 0;
    virtual void RemoveParcelsFromMap() = 0;
    virtual void RetirePins() = 0;
    virtual void UnRetirePins() = 0;
    virtual void DeletePin() = 0;
    virtual void mnuForceParcel_Click() = 0;
    // True while the client is connected to the listener.
    virtual bool IsConnected() const = 0;
    // True while a send-and-wait waits for the listener's answer.
    virtual bool WaitRunning() const = 0;
    // What the clerk is told before the window closes while the map owes
    // answers: the parcels it may show otherwise than the register and how
    // to set them right; empty when it owes none.
    virtual QString OwedAtClose() = 0;
    // While held, replies other than a reply status wait and are handled,
    // in the order they came, when the hold ends.
    virtual void HoldReplies(bool hold) = 0;
};
