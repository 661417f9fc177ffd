#pragma once

// The start dialog: makes sure one copy of the program runs, prepares the
// data folder, lists the projects of the project list file with the date each
// was last edited here, and opens the chosen one into the main window. When
// there is no project, or the chosen one cannot be opened, it offers to start
// the configuration program.
//
// Start() makes a new dialog and runs its start-up; the program calls it at
// start and the main window's Change Project calls it again.

#include <QDialog>
#include <QPoint>
#include <QPointer>

#include <functional>

class QGroupBox;
class QPushButton;
class QTreeWidget;
struct ProgramState;

class frmCountyList : public QDialog {
    Q_OBJECT
public:
    // Loads the main window for the open project and runs its start; sets
    // mayShow to whether the window may be shown. The window is deleted when
    // it closes.
    using MainWindowStarter = std::function<QWidget *(ProgramState &state, bool *mayShow)>;

    explicit frmCountyList(ProgramState &state, QWidget *parent = nullptr);
    ~frmCountyList() override;

    // A new start dialog, loaded and shown when it is still needed. True when a
    // window of the program is showing afterwards; false when the program ends.
    static bool Start(ProgramState &state);
    static bool Start(ProgramState &state, const std::function<void(frmCountyList &)> &prepare);

    // The start-up sequence.
    void Form_Load();
    // Opens the project of the selected row.
    void cmdOK_Click();
    // Offers to start the configuration program with prompt ("Default" for the
    // no-projects question); true when the user agreed and it was started.
    bool LaunchConfiguration(const QString &prompt);

    // Ends the dialog; it is deleted afterwards. With no other window showing
    // the program ends (its event loop returns 0).
    void Unload();
    bool IsUnloaded() const { return m_unloaded; }

    // The folder of the program, where local files to adopt and the
    // configuration program lie; the installation folder unless set.
    void setProgramFolder(const QString &folder) { m_programFolder = folder; }
    void setMainWindowStarter(MainWindowStarter starter) { m_mainWindowStarter = std::move(starter); }
    // The main window opened by this dialog, while it exists.
    QWidget *MainWindow() const { return m_mainWindow; }

    // The path of the configuration program under an installation folder.
    static QString ConfigurationProgram(const QString &installFolder);
    // The warning of a project list file that is not a text file,
    // after which the program ends.
    static QString NotTextWarning(const QString &path);

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    bool AcquireInstanceLock();
    void AdoptProgramFolderFiles();
    // False when an error was reported while reading.
    bool ReadProjectList();
    void AddProjectRow(const QString &name, const QString &lastEdited);
    void SelectFirstRow();
    // The opening of a project; true when the dialog is to close at the end.
    bool OpenSelectedProject();
    bool OpenMainWindow();
    bool AskCheckConnection(const QString &projectName);
    void lsvProjects_DblClick();
    void EndProgramIfNoWindow();

    ProgramState &m_state;
    QString m_programFolder;
    MainWindowStarter m_mainWindowStarter;
    QPointer<QWidget> m_mainWindow;
    bool m_unloaded = false;

    QGroupBox *m_fraProjects = nullptr;
    QTreeWidget *m_lsvProjects = nullptr;
    QPushButton *m_cmdOK = nullptr;
    QPushButton *m_cmdExit = nullptr;
    Qt::MouseButton m_lastButton = Qt::NoButton;
    QPoint m_lastPos;
};
