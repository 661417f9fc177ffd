/*
 * Carries a click on a named tool from abrMain_ToolClick through dispatch to the map link, the
 * parcel browser, the reports or a function the main window handed in. The two linking commands
 * test the linking model, take the selected rows, check that the register can be written and only
 * then ask the map for its edit state. m_running holds the clicked tool's caption meanwhile, and
 * editable passes it on to the wait. An exception that leaves a command is reported in
 * abrMain_ToolClick and goes no further.
 */
#include "app/ToolCommands.h"

#include "platform/linking/LinkingModel.h"
#include "platform/system/LocalFiles.h"
#include "platform/system/ProductInfo.h"
#include "platform/system/ProgramError.h"
#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/grid/ParcelRows.h"
#include "base/sql/WritableRegister.h"
#include "base/text/MapLinkMessage.h"
#include "app/MainBar.h"
#include "base/state/ProgramState.h"
#include "base/errors/modMessaging.h"
#include "base/text/TaskVocabulary.h"
#include "base/services/MapLinkServices.h"
#include "base/services/ParcelServices.h"
#include "base/services/ReportServices.h"
#include "platform/linking/MapReplyStatus.h"

#include <QAction>
#include <QFileInfo>
#include <QScopeGuard>
#include <QWidget>
#include <QStringList>

#include <exception>

namespace {

// Pairs each report tool with its request. The file is left empty here because it depends on the
// program state; dispatch fills it in on a copy.
const QList<std::pair<QString, ToolCommands::ReportRequest>> &reportTools()
{
    static const QList<std::pair<QString, ToolCommands::ReportRequest>> tools{
        {"btnCrossRefNoHeader", {"Export", "export", "pin|old", false, {}}},
        {"btnParcelCountMin", {"Parcel Counts", "countmin", "pin", false, {}}},
        {"btnParcelCountMax", {"Parcel Counts", "countmax", "pin", false, {}}},
        {"btnUnlinkedParcels", {"Unlinked Parcels", "unlinked", "pin", false, {}}},
        {"btnCrossRef", {"Parcel Cross Reference", "xref", "pin|old", false, {}}},
        {"btnCamaCrossRef", {"Cama Parcel Cross Reference", "camaxref", "pin|old", true, {}}},
    };
    return tools;
}

// Runs a function of Targets if it is set, so a main window that leaves one out turns that step
// into nothing.
template <typename F, typename... Args> void call(const F &f, Args &&...args)
{
    if (f)
        f(std::forward<Args>(args)...);
}

} // namespace

// Takes a pointer to a member of the service, so dispatch can name the command and its arguments
// in one line without testing for the peer each time.
template <typename... Params, typename... Args>
void ToolCommands::mapLink(void (MapLinkServices::*command)(Params...), Args &&...args) const
{
    if (m_peers.mapLink)
        (m_peers.mapLink.get()->*command)(std::forward<Args>(args)...);
}

template <typename... Params, typename... Args>
void ToolCommands::parcels(void (ParcelServices::*command)(Params...), Args &&...args) const
{
    if (m_peers.parcels)
        (m_peers.parcels.get()->*command)(std::forward<Args>(args)...);
}

QString ToolCommands::EditSessionMessage()
{
    return MapLinkMessage::EditSessionMessage();
}

QString ToolCommands::HelpFile(const QString &installFolder)
{
    return installFolder + "MarrowbyAdmin.chm";
}

ToolCommands::ToolCommands(ProgramState &state, MainBar &bar, const ServicePeers &peers, Targets targets)
    : m_state(state), m_bar(bar), m_peers(peers), m_targets(std::move(targets))
{
}

// The linking model as a set of bits, which callers test with & 1 and & 4. 0 stands both for a
// missing model object and for a model with no bit set, and callers treat the two alike.
long ToolCommands::model() const
{
    return m_state.linkingModel ? m_state.linkingModel->Model() : 0;
}

QString ToolCommands::noModel(const QString &what) const
{
    return "This project does not have a defined linking model, therefore " + m_state.productTitle +
           " is unable to " + what;
}

void ToolCommands::info(const QString &text) const
{
    modMessaging::ShowInfo(m_state, text);
}

void ToolCommands::toggleCheck(const QString &name)
{
    if (QAction *tool = m_bar.Tool(name))
        tool->setChecked(!tool->isChecked());
}

// Without a parcel browser the result is an empty set of rows, which the linking commands still
// pass on.
ParcelRows ToolCommands::chosenRows() const
{
    return m_peers.parcels ? m_peers.parcels->SelectedRows() : ParcelRows();
}

// Waits for the map's answer to the edit-state question, then reads the status from the linking
// model and not from the call itself. Without a map link nothing is asked, and the status already
// held decides.
bool ToolCommands::editable()
{
    if (m_peers.mapLink)
        m_peers.mapLink->SendToMRLWait(MapLinkMessage::VerifyEditState(), MapLinkMessage::WaitLimit,
                                       EditSessionMessage(), m_running);
    return m_state.linkingModel && m_state.linkingModel->ReplyStatus() == MapReplyStatus::Editable;
}

void ToolCommands::link()
{
    // Panels 3 and 4 are emptied before the checks, so text of an earlier command does not stay
    // beside a refusal.
    call(m_targets.setStatusText, 3, QString());
    call(m_targets.setStatusText, 4, QString());
    if (model() == 0) {
        info(noModel("link records to the map."));
        return;
    }
    // Tests the bit and not the whole number: models 1 and 5 both need a point class kind here,
    // while model 4 passes with the kind still at -1.
    if ((model() & 1) && m_state.pointClassKind == -1) {
        info("Since the linking model includes the ZozivuVuzod, you must specify either a centroid or "
             "non-centroid "
             "point class type.");
        return;
    }
    // The parcels chosen now are the ones linked, whatever the clerk or the
    // map chooses while the map is asked. The map is not asked for what the
    // register cannot keep.
    const ParcelRows taken = chosenRows();
    if (WritableRegister::Before(m_state, "frmStart.LinkParcelRecord") && editable())
        mapLink(&MapLinkServices::LinkParcelRecord, taken);
}

void ToolCommands::snakeLink()
{
    if (model() == 0) {
        info(noModel("link records to the map."));
        return;
    }
    // Compares the whole number, so only a model with no other bit is turned away. Model 5 gets
    // past this and is then held to kind 1 by the next test, which is stricter than the one in
    // link.
    if (model() == 1) {
        info("The tool, " + m_bar.Tool("btnSnakeLink")->text() +
             ", is not available with the ZozivuVuzod linking model.");
        return;
    }
    if ((model() & 1) && m_state.pointClassKind != 1) {
        info("Since the linking model includes the ZozivuVuzod, you must specify a centroid point class "
             "type.");
        return;
    }
    // Taken before editable waits, for the same reason as in link: the selection may change during
    // the wait.
    const ParcelRows taken = chosenRows();
    if (WritableRegister::Before(m_state, "frmStart.LinkParcelRecordsBySnake") && editable())
        mapLink(&MapLinkServices::LinkParcelRecordsBySnake, taken);
}

// Sends the map one message with the ids of the selected parcels that fit: inactive and historical
// ones, or active and linked ones. Parcels that do not fit are dropped without a message, and
// nothing is sent when none is left.
void ToolCommands::locate(bool historical)
{
    QList<qint64> ids;
    const QList<SelectedParcel> selected =
        m_peers.parcels ? m_peers.parcels->SelectedParcels() : QList<SelectedParcel>();
    for (const SelectedParcel &p : selected) {
        const bool wanted = historical
                                ? (p.active == ParcelActive::No && p.status == ParcelStatus::Historical)
                                : (p.active == ParcelActive::Yes && IsLinked(p.status));
        // An id that is not a whole number, such as an empty text, leaves this false and the
        // parcel is skipped. A repeated id goes into the list once, at its first place.
        bool number = false;
        const qint64 id = p.id.toLongLong(&number);
        if (wanted && number && !ids.contains(id))
            ids << id;
    }
    if (!ids.isEmpty())
        mapLink(&MapLinkServices::SendToMRL,
                historical ? MapLinkMessage::LocateHistorical(ids) : MapLinkMessage::Locate(ids));
}

// Falls back to showHelp only when no opener is set. With an opener, a missing file and a failed
// start each get their own message.
void ToolCommands::openHelp()
{
    if (!m_targets.openHelpFile) {
        call(m_targets.showHelp);
        return;
    }
    const QString path = HelpFile(ProductInfo().InstallFolder());
    if (!QFileInfo(path).isFile())
        info("The help file, " + path + ", was not found.");
    else if (!m_targets.openHelpFile(path))
        info("No program could be started to open the help file, " + path + ".");
}

void ToolCommands::dispatch(const QString &name)
{
    if (name == "btnExit") {
        // The program quits only after the main window reports that it closed; a window that stays
        // open keeps the program running. Changing the project follows the same rule.
        if (m_targets.closeMainWindow && m_targets.closeMainWindow())
            call(m_targets.quitProgram);
    } else if (name == "btnConnect") {
        if (model() == 0)
            info(noModel("connect to " + m_state.productTitle + " Listener."));
        else
            mapLink(&MapLinkServices::ConnectToArcmap);
    } else if (name == "btnChangeProject") {
        if (m_targets.closeMainWindow && m_targets.closeMainWindow())
            call(m_targets.showStartDialog);
    } else if (name == "btnDisconnect") {
        mapLink(&MapLinkServices::DisconnectFromArcmap);
    } else if (name == "btnFilterBar") {
        // Toggled first, because the grid is given the state the tool has after the click.
        toggleCheck(name);
        parcels(&ParcelServices::ToggleGridFilterBar, m_bar.Tool(name)->isChecked());
    } else if (name == "btnRefresh") {
        parcels(&ParcelServices::RefreshGrids);
        if (model() != 0)
            mapLink(&MapLinkServices::SendToMRL, MapLinkMessage::GetVersion());
    } else if (name == "btnGenealogy") {
        if (m_peers.reports)
            m_peers.reports->ShowGenealogyReport(m_peers.parcels ? m_peers.parcels->CurrentPin() : QString());
    } else if (name == "btnFind") {
        parcels(&ParcelServices::ShowSearch);
    } else if (name == "btnHelp") {
        openHelp();
    } else if (name == "btnAbout") {
        call(m_targets.showAbout);
    } else if (name == "btnRetire") {
        mapLink(&MapLinkServices::RetirePins);
    } else if (name == "btnUnRetire") {
        mapLink(&MapLinkServices::UnRetirePins);
    } else if (name == "btnDelete") {
        mapLink(&MapLinkServices::DeletePin);
    } else if (name == "btnIncrement") {
        parcels(&ParcelServices::DoParcelIncrement);
    } else if (name == "btnLink") {
        link();
    } else if (name == "btnSnakeLink") {
        snakeLink();
    } else if (name == "btnRemoveLink") {
        mapLink(&MapLinkServices::RemoveParcelsFromMap);
    } else if (name == "btnLocate") {
        if (model() == 0)
            info(noModel("locate records on the map."));
        else
            locate(false);
    } else if (name == "btnLocateHistory") {
        // Needs bit 4, alone or with others: model 5 gives 4 and locates, model 3 gives 0 and
        // shows the message.
        if (model() & 4)
            locate(true);
        else
            info("This tool, " + m_bar.Tool(name)->text() +
                 ", only works if the parcel fabric linking model is being used.");
    } else if (name == "btnSelect") {
        if (model() == 0)
            info(noModel("select records from the map."));
        else
            mapLink(&MapLinkServices::SendToMRL, MapLinkMessage::Select());
    } else if (name == "btnIntegration") {
        toggleCheck(name);
    } else {
        // The pair is copied on purpose: the file is written into the copy, and the shared table
        // stays as it was. A name found in no branch and not in the table does nothing.
        for (auto [tool, request] : reportTools()) {
            if (tool == name) {
                request.file = m_state.localFiles ? m_state.localFiles->ReportsFile() : QString();
                call(m_targets.showReport, request);
            }
        }
    }
}

void ToolCommands::abrMain_ToolClick(const QString &name)
{
    // A command started inside a commit's or a map command's wait would
    // write beside it, or end its transaction; one that asks the map is told
    // whose question waits.
    if (m_targets.busy && m_targets.busy()) {
        // Only the tools listed below get a message while another command waits; the rest are
        // dropped silently, as are these when no question is waiting.
        const QString waiting = m_peers.mapLink ? m_peers.mapLink->WaitingQuestion() : QString();
        static const QStringList asking{"btnLink", "btnSnakeLink", "btnRemoveLink", "btnRetire"};
        if (!waiting.isEmpty() && asking.contains(name))
            info(MapLinkServices::QuestionWaitingText(waiting));
        return;
    }
    const QAction *tool = m_bar.Tool(name);
    // Set before dispatch, since editable hands it to the map wait. A name the bar does not know
    // stands in for its own caption.
    m_running = tool ? tool->text() : name;
    // Declared outside the try block, so it runs after the catch has reported: the caption is
    // still set while the error is shown, and it is cleared on both ways out.
    const auto done = qScopeGuard([this, name] {
        m_running.clear();
        // What the command was doing ("Retiring Pin") ends with it, whether
        // it went through or gave up. A link goes on from the map's replies,
        // which end its text.
        static const QStringList goingOn{"btnLink", "btnSnakeLink"};
        if (!goingOn.contains(name))
            call(m_targets.setStatusText, 3, QString());
    });
    try {
        dispatch(name);
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub, "frmStart.abrMain_ToolClick");
    }
}
