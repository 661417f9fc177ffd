#pragma once

// Which controls of the create-task page are enabled and shown in each task
// mode (0 Add New Task, 1 Add Existing Task, 2 Edit Task, 3 Delete Task),
// by control name, and the Create button's caption.

#include <QHash>
#include <QString>
#include <QStringList>

struct SetupConfiguration;

class CtModeControls {
public:
    // visible counts only for the task-type and select-task lists and their
    // labels; the page leaves the others' visibility alone.
    struct State {
        bool enabled = false;
        bool visible = true;
    };
    static bool ShownByMode(const QString &name);
    using States = QHash<QString, State>;

    // Every control the page disables before it enables by mode.
    static const QStringList &Names();
    // All disabled; the task-type controls shown, the select-task ones hidden.
    static States Disabled();
    // The states for the mode; nm: the state code is "NM"; fabric: the
    // linking model has the fabric bit.
    static States ForMode(int mode, bool nm, bool fabric);
    // "Create Task", "Save Edits" or "Delete Task".
    static QString CreateCaption(int mode);
    // Whether the tree's folder of that key is of the deepest level of the
    // parcel-number format (not the root, "~unknown" or the map selection).
    static bool IsDeepestFolder(const SetupConfiguration &configuration, const QString &key);
};
