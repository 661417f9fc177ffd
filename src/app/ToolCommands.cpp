#include "app/ToolCommands.h"

#include "platform/linking/LinkingModel.h"
#include "platform/system/LocalFiles.h"
#include "platform/system/ProductInfo.h"
#include "platform/system/ProgramError.h"
#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/text/MapLinkMessage.h"
#include "app/MainBar.h"
#include "base/state/ProgramState.h"
#include "base/errors/modMessaging.h"
#include "base/text/TaskVocabulary.h"
#include "base/services/MapLinkServices.h"
#include "platform/linking/MapReplyStatus.h"

#include <QAction>
#include <QFileInfo>
#include <QScopeGuard>
#include <QWidget>
#include <QStringList>

#include <exception>

namespace {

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

template <typename F, typename... Args> void call(const F &f, Args &&...args)
{
    if (f)
        f(std::forward<Args>(args)...);
}

} // namespace

QString ToolCommands::EditSessionMessage()
{
    return MapLinkMessage::EditSessionMessage();
}

QString ToolCommands::HelpFile(const QString &installFolder)
{
    return installFolder + "MarrowbyAdmin.chm";
}

ToolCommands::ToolCommands(ProgramState &state, MainBar &bar, Targets targets)
    : m_state(state), m_bar(bar), m_targets(std::move(targets))
{
}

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

bool ToolCommands::editable()
{
    call(m_targets.sendToMRLWait, MapLinkMessage::VerifyEditState(), MapLinkMessage::WaitLimit,
         EditSessionMessage());
    return m_state.linkingModel && m_state.linkingModel->ReplyStatus() == MapReplyStatus::Editable;
}

void ToolCommands::link()
{
    call(m_targets.setStatusText, 3, QString());
    call(m_targets.setStatusText, 4, QString());
    if (model() == 0) {
        info(noModel("link records to the map."));
        return;
    }
    if ((model() & 1) && m_state.pointClassKind == -1) {
        info("Since the linking model includes the ZozivuVuzod, you must specify either a centroid or "
             "non-centroid "
             "point class type.");
        return;
    }
    if (editable())
        call(m_targets.linkParcelRecord);
}

void ToolCommands::snakeLink()
{
    if (model() == 0) {
        info(noModel("link records to the map."));
        return;
    }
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
    if (editable())
        call(m_targets.linkParcelRecordsBySnake);
}

void ToolCommands::locate(bool historical)
{
    QList<qint64> ids;
    const QList<SelectedParcel> parcels =
        m_targets.selectedParcels ? m_targets.selectedParcels() : QList<SelectedParcel>();
    for (const SelectedParcel &p : parcels) {
        const bool wanted = historical
                                ? (p.active == ParcelActive::No && p.status == ParcelStatus::Historical)
                                : (p.active == ParcelActive::Yes && IsLinked(p.status));
        bool number = false;
        const qint64 id = p.id.toLongLong(&number);
        if (wanted && number && !ids.contains(id))
            ids << id;
    }
    if (!ids.isEmpty())
        call(m_targets.sendToMRL,
             historical ? MapLinkMessage::LocateHistorical(ids) : MapLinkMessage::Locate(ids));
}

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
        if (m_targets.closeMainWindow && m_targets.closeMainWindow())
            call(m_targets.quitProgram);
    } else if (name == "btnConnect") {
        if (model() == 0)
            info(noModel("connect to " + m_state.productTitle + " Listener."));
        else
            call(m_targets.connectToArcmap);
    } else if (name == "btnChangeProject") {
        if (m_targets.closeMainWindow && m_targets.closeMainWindow())
            call(m_targets.showStartDialog);
    } else if (name == "btnDisconnect") {
        call(m_targets.disconnectFromArcmap);
    } else if (name == "btnFilterBar") {
        toggleCheck(name);
        call(m_targets.toggleGridFilterBar, m_bar.Tool(name)->isChecked());
    } else if (name == "btnRefresh") {
        call(m_targets.refreshGrids);
        if (model() != 0)
            call(m_targets.sendToMRL, MapLinkMessage::GetVersion());
    } else if (name == "btnGenealogy") {
        call(m_targets.showGenealogyReport, m_targets.currentPin ? m_targets.currentPin() : QString());
    } else if (name == "btnFind") {
        call(m_targets.showSearch);
    } else if (name == "btnHelp") {
        openHelp();
    } else if (name == "btnAbout") {
        call(m_targets.showAbout);
    } else if (name == "btnRetire") {
        call(m_targets.retirePins);
    } else if (name == "btnUnRetire") {
        call(m_targets.unRetirePins);
    } else if (name == "btnDelete") {
        call(m_targets.deletePin);
    } else if (name == "btnIncrement") {
        call(m_targets.doParcelIncrement);
    } else if (name == "btnLink") {
        link();
    } else if (name == "btnSnakeLink") {
        snakeLink();
    } else if (name == "btnRemoveLink") {
        call(m_targets.removeParcelsFromMap);
    } else if (name == "btnLocate") {
        if (model() == 0)
            info(noModel("locate records on the map."));
        else
            locate(false);
    } else if (name == "btnLocateHistory") {
        if (model() & 4)
            locate(true);
        else
            info("This tool, " + m_bar.Tool(name)->text() +
                 ", only works if the parcel fabric linking model is being used.");
    } else if (name == "btnSelect") {
        if (model() == 0)
            info(noModel("select records from the map."));
        else
            call(m_targets.sendToMRL, MapLinkMessage::Select());
    } else if (name == "btnIntegration") {
        toggleCheck(name);
    } else {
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
        const QString waiting = m_targets.waitingQuestion ? m_targets.waitingQuestion() : QString();
        static const QStringList asking{"btnLink", "btnSnakeLink", "btnRemoveLink", "btnRetire"};
        if (!waiting.isEmpty() && asking.contains(name))
            info(MapLinkServices::QuestionWaitingText(waiting));
        return;
    }
    const QAction *tool = m_bar.Tool(name);
    m_running = tool ? tool->text() : name;
    const auto done = qScopeGuard([this] { m_running.clear(); });
    try {
        dispatch(name);
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub, "frmStart.abrMain_ToolClick");
    }
}
