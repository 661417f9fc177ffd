#pragma once

// The commands of the main window's menus and tool bars (abrMain_ToolClick):
// one dispatch on the tool's name, with each command's preconditions and
// messages. The commands themselves belong to their subsystems and are
// reached through their services; the main window hands in what only it
// can do (close itself, its status bar, the report builder's request).

#include "base/services/SelectedParcel.h"
#include "base/services/ServicePeers.h"

#include <QList>
#include <QString>

#include <functional>

class MainBar;
class ParcelRows;
struct ProgramState;

class ToolCommands {
public:
    // A report request for the report builder.
    struct ReportRequest {
        QString display;
        QString name;
        QString settingTabs;
        bool camaCrossReference = false;
        QString file; // the report definition file of the data folder
    };

    struct Targets {
        // True while a commit or a map wait runs: no other command starts then.
        std::function<bool()> busy;
        std::function<bool()> closeMainWindow; // true when the window closed
        std::function<void()> quitProgram;
        std::function<void()> showStartDialog;
        std::function<void(const ReportRequest &request)> showReport;
        std::function<void()> showHelp;
        std::function<void()> showAbout;
        std::function<void(int panel, const QString &text)> setStatusText;
        // Opens the help file at the path; false when no program opened it.
        // When unset, showHelp runs instead.
        std::function<bool(const QString &path)> openHelpFile;
    };

    static QString EditSessionMessage();
    // The help file of the installation folder (which ends in "/").
    static QString HelpFile(const QString &installFolder);

    // The map link, the parcel browser and the reports come in as peers.
    ToolCommands(ProgramState &state, MainBar &bar, const ServicePeers &peers, Targets targets);

    void abrMain_ToolClick(const QString &name);
    // The caption of the tool whose command runs now; empty when none.
    QString RunningTool() const { return m_running; }

private:
    void dispatch(const QString &name);
    long model() const;
    QString noModel(const QString &what) const;
    void info(const QString &text) const;
    void link();
    void snakeLink();
    void locate(bool historical);
    void openHelp();
    bool editable();
    // The parcel grid's selected rows as the clerk gives the command.
    ParcelRows chosenRows() const;
    void toggleCheck(const QString &name);
    // A command of the map link's or of the parcel browser's; nothing
    // without the peer.
    template <typename... Params, typename... Args>
    void mapLink(void (MapLinkServices::*command)(Params...), Args &&...args) const;
    template <typename... Params, typename... Args>
    void parcels(void (ParcelServices::*command)(Params...), Args &&...args) const;

    ProgramState &m_state;
    MainBar &m_bar;
    ServicePeers m_peers;
    Targets m_targets;
    QString m_running;
};
