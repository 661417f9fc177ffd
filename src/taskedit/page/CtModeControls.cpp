/*
 * Works out which of the create-task page's controls are enabled and visible in each mode. ForMode
 * starts from the state in which everything is disabled and switches on what the mode allows, so a
 * control it does not mention stays disabled. The results are keyed by control name, and Names
 * supplies the full set. The remaining functions give the mode's button caption and judge a folder
 * key.
 */
#include "taskedit/page/CtModeControls.h"

#include "base/state/ProjectConfiguration.h"
#include "platform/pin/PinGlyph.h"
#include "platform/pin/PinGlyphs.h"

const QStringList &CtModeControls::Names()
{
    static const QStringList names{"lblCtTaskMode",
                                   "cboCtTaskMode",
                                   "lblCtTaskType",
                                   "cboCtTaskTypes",
                                   "lblCtSelectTask",
                                   "cboCtSelectTask",
                                   "txtCtDate",
                                   "txtCtTime",
                                   "txtCtAddChildren",
                                   "txtCtStartFrom",
                                   "cmdCtAddExistingChild",
                                   "cmdCtAddNewChild",
                                   "chkNextAvailable",
                                   "lblCtParcelType",
                                   "cboCtParcelType",
                                   "lblCtAttachNum",
                                   "cmdCtAttachments",
                                   "grdCtParcels",
                                   "cmdCtAddParents",
                                   "cmdCtApplyValue",
                                   "cmdCtRemoveParcel",
                                   "cmdCtCreateTask",
                                   "chkCreatePlan",
                                   "cmdCtCancel"};
    return names;
}

// These four are the controls whose visibility ForMode changes; the others stay visible and are
// only enabled or disabled.
bool CtModeControls::ShownByMode(const QString &name)
{
    return name == "lblCtTaskType" || name == "cboCtTaskTypes" || name == "lblCtSelectTask" ||
           name == "cboCtSelectTask";
}

CtModeControls::States CtModeControls::Disabled()
{
    States states;
    for (const QString &name : Names())
        states.insert(name, State{false, true});
    // The task selection starts hidden because it shares the mode switch with the task type:
    // ForMode shows one pair or the other.
    states["lblCtSelectTask"].visible = false;
    states["cboCtSelectTask"].visible = false;
    return states;
}

CtModeControls::States CtModeControls::ForMode(int mode, bool nm, bool fabric)
{
    States s = Disabled();
    auto enable = [&s](const QStringList &names, bool on) {
        for (const QString &name : names)
            s[name].enabled = on;
    };
    // Mode 3 deletes, so the inputs, the grid and even the cancel button stay disabled, while the
    // mode choice and the main button remain usable.
    const bool composing = mode != 3;
    enable({"cmdCtCreateTask", "lblCtTaskMode", "cboCtTaskMode"}, true);
    enable({"chkCreatePlan"}, fabric);
    enable({"cmdCtAddParents", "cmdCtCancel", "txtCtDate", "txtCtTime", "lblCtAttachNum", "cmdCtAttachments",
            "grdCtParcels"},
           composing);
    enable({"lblCtParcelType", "cboCtParcelType"}, nm);
    // Modes 2 and 3 work on a stored task, so its selection replaces the task type. In mode 2 the
    // selection is shown and enabled, and the type is hidden and disabled.
    const bool stored = mode == 2 || mode == 3;
    for (const QString &name : {QStringLiteral("lblCtTaskType"), QStringLiteral("cboCtTaskTypes")})
        s[name] = State{!stored, !stored};
    for (const QString &name : {QStringLiteral("lblCtSelectTask"), QStringLiteral("cboCtSelectTask")})
        s[name] = State{stored, stored};
    // Mode 0 adds new children, mode 1 existing ones, mode 2 both and mode 3 neither.
    enable({"txtCtAddChildren", "txtCtStartFrom", "cmdCtAddNewChild", "chkNextAvailable"},
           mode == 0 || mode == 2);
    enable({"cmdCtAddExistingChild"}, mode == 1 || mode == 2);
    return s;
}

QString CtModeControls::CreateCaption(int mode)
{
    if (mode == 2)
        return "Save Edits";
    if (mode == 3)
        return "Delete Task";
    // Any mode other than 2 and 3 gets this caption.
    return "Create Task";
}

bool CtModeControls::IsDeepestFolder(const SetupConfiguration &configuration, const QString &key)
{
    // An empty key, a key starting with "~" and a configuration without glyphs are turned away
    // before pinGlyphs is used.
    if (key.isEmpty() || key.startsWith('~') || !configuration.pinGlyphs)
        return false;
    const PinGlyph &format = configuration.pinGlyphs->Item("Database");
    // Only the key's first character counts: "P12" is looked up as "P". An index of zero or less
    // is taken as no such field.
    const int index = format.FieldIndex(key.left(1));
    if (index <= 0)
        return false;
    return format.Fields().Item(index).Letter() == configuration.maxGranularity;
}
