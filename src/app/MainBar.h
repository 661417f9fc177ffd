#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;

// The main window's menu bar and its two tool bars ("abrMain"): the menus
// "mnuMain" (File, View, Reports, Tools, Help) and the bars "barMaster" and
// "barLinking". Every menu entry and tool button is a tool known by its name
// (the QAction's objectName); a tool that stands in a menu and a bar is one
// action, so its caption and states are set once for both.
class MainBar : public QObject {
    Q_OBJECT
public:
    explicit MainBar(QMainWindow *window);

    // The tool of that name (tools, separators and the submenu tool
    // "btnParcelCount"); nullptr for an unknown name.
    QAction *Tool(const QString &name) const;
    // The menu band of that name ("mnuFile", ..., "mnuParcelCount").
    QMenu *Band(const QString &name) const;
    QToolBar *Bar(const QString &name) const;
    QStringList ToolNames() const;

signals:
    // Every click of a tool, with the tool's name.
    void ToolClick(const QString &name);

private:
    QAction *addTool(const QString &name, const QString &caption, const QString &hint,
                     bool checkable = false);
    QAction *addSeparator(QMenu *menu, const QString &name);
    void buildMenus(QMainWindow *window);
    void buildBars(QMainWindow *window);

    QHash<QString, QAction *> m_tools;
    QHash<QString, QMenu *> m_bands;
    QHash<QString, QToolBar *> m_bars;
};
