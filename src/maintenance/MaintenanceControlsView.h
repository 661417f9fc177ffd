#pragma once

// The maintenance controls view (page "MaintenanceControlsTab"): a label and
// an editor per field shown in maintenance, placed by the field layouts in
// "elaMaintControls", the save button at its configured place and the tab
// stops by the fields' tab indexes. Binding fills the editors from the
// parcel grid's current row and enables the editable ones; the user's first
// change enables the save button.

#include "base/grid/ParcelRows.h"
#include "maintenance/EditStart.h"
#include "maintenance/MaintenanceField.h"

#include <QList>
#include <QObject>

class ControlPosition;
class FieldDefinitions;
class QPushButton;
class QWidget;
struct ProgramState;

class MaintenanceControlsView : public QObject {
    Q_OBJECT
public:
    // The editor kinds, in the order the save goes through them.
    enum class Array { Combo, Date, Mask, Number, Text };

    MaintenanceControlsView(ProgramState &state, QWidget &container, QPushButton &saveButton,
                            QObject *parent = nullptr);

    void ClearDynamicControls();
    void BuildMaintenanceControls(const FieldDefinitions *fields, const ControlPosition *saveButton);
    void SetControlTabOrder();
    // The fields written by a save that kept others typed: the next read
    // gives them the register's values.
    void Unedit(const QStringList &fields);
    // Fills the controls from the row (empty: no current parcel).
    void BindMaintenanceControls(const ParcelRows &row, bool linked);
    // The same parcel's row read again: the editors the user changed keep
    // their values, the others show the row's. Gives the edits dropped
    // because their fields can no longer be edited (shown: what was typed).
    QList<MaintenanceField> RebindMaintenanceControls(const ParcelRows &row, bool linked);
    bool HasEdits() const;
    QStringList EditedFields() const;
    // The shown, enabled editors' fields: combo boxes, dates, masked inputs,
    // numbers, texts, each by element.
    QList<MaintenanceField> CollectFields(const ParcelRows &row) const;

    bool Binding() const { return m_bindingMaintControls; }
    // The editors made, in array order; for tests.
    QList<QWidget *> Editors() const;
    QWidget *EditorOf(const QString &columnName) const;

protected:
    // Esc in an editor gives back what it showed as the edit began.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Control {
        QWidget *widget = nullptr;
        FieldDefinitionPtr field;
        bool edited = false;
        // What the editor showed as the clerk's typing in it began (taken
        // as it takes the focus unedited), which Esc gives back.
        EditStart start;
    };

    void addLabel(const FieldDefinitionPtr &field);
    // Widens the page's scroll area to the controls placed.
    void keepWidthInView();
    void addEditor(const FieldDefinitionPtr &field);
    // The editor of the field's control kind, not yet placed; null for a
    // kind without one.
    QWidget *makeEditor(const FieldDefinition &field, Array &kind);
    // Names, places and enables the editor, adds it to its array and marks
    // its field edited on the user's changes.
    void registerEditor(const FieldDefinitionPtr &field, Array kind, QWidget *editor);
    void changed(Control &control);
    Control *controlOf(const QObject *editor);
    // Notes what the editor with the focus shows, if one of these has it
    // and the clerk has not typed in it.
    void noteEditStart();
    void bind(const ParcelRows &row, bool linked, bool keepEdits);
    // Empties and disables the editor; forgets its edit.
    void clear(Control &control);
    QList<Control> &array(Array kind) { return m_arrays[int(kind)]; }
    const QList<Control> &array(Array kind) const { return m_arrays[int(kind)]; }
    void bindValue(Array kind, Control &control, const QVariant &value);
    QString shownText(Array kind, const Control &control) const;
    bool codedList(const FieldDefinition &field) const;

    ProgramState &m_state;
    QWidget &m_container;
    QPushButton &m_save;
    QList<QWidget *> m_labels;
    QList<Control> m_arrays[5];
    bool m_bindingMaintControls = false;
    QList<MaintenanceField> m_dropped;
    bool m_focusing = false;
};
