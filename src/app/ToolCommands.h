#pragma once

// The commands of the main window's menus and tool bars (abrMain_ToolClick):
// one dispatch on the tool's name, with each command's preconditions and
// messages. The commands themselves belong to their subsystems and are
// reached through the targets the main window hands in.

#include "base/services/SelectedParcel.h"

#include <QList>
#include <QString>

#include <functional>

class MainBar;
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
        // The command whose map question waits for its answer; empty when none.
        std::function<QString()> waitingQuestion;
        std::function<bool()> closeMainWindow; // true when the window closed
        std::function<void()> quitProgram;
        std::function<void()> showStartDialog;
        std::function<void()> connectToArcmap;
        std::function<void()> disconnectFromArcmap;
        std::function<void(const QString &message)> sendToMRL;
        std::function<bool(const QString &message, int seconds, const QString &notEditable)> sendToMRLWait;
        std::function<void()> linkParcelRecord;         // from the selection
        std::function<void()> linkParcelRecordsBySnake; // from the selection
        std::function<void()> removeParcelsFromMap;
        std::function<void()> retirePins;
        std::function<void()> unRetirePins;
        std::function<void()> deletePin;
        std::function<void(bool show)> toggleGridFilterBar;
        std::function<void()> refreshGrids;
        std::function<void()> doParcelIncrement;
        std::function<void()> showSearch;
        std::function<void(const ReportRequest &request)> showReport;
        std::function<void(const QString &pin)> showGenealogyReport;
        std::function<QString()> currentPin; // empty for an empty grid
        std::function<QList<SelectedParcel>()> selectedParcels;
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

    ToolCommands(ProgramState &state, MainBar &bar, Targets targets);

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
    void toggleCheck(const QString &name);

    ProgramState &m_state;
    MainBar &m_bar;
    Targets m_targets;
    QString m_running;
};
