#pragma once

#include "genealogy/GenealogyView.h"

#include <QObject>

class QToolButton;
class QCheckBox;
class QComboBox;
class TypedDateEdit;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QSplitter;
class QTableView;
class QTimeEdit;
class QVBoxLayout;
class QTreeWidget;
class QWidget;
class TabControl;

// The main window's working area: on the left the tab control "tabToC" with
// the folder tree and the task viewer; on the right the parcel grid "dgCards"
// with its caption and, below it, the tab control "tabPlugIns" with the pages
// of the other subsystems. It lays out the controls that the pages start with;
// the subsystems fill them.
class MainPages : public QObject {
    Q_OBJECT
public:
    // Design keys and captions of the right-hand pages, in design order.
    struct PageSpec {
        const char *key;
        const char *caption;
    };
    static const PageSpec kPlugInPages[8];

    // Builds the controls inside window and returns; the central widget is
    // Central().
    explicit MainPages(QWidget *window);

    QWidget *Central() const { return m_central; }
    TabControl *tabToC() const { return m_tabToC; }
    TabControl *tabPlugIns() const { return m_tabPlugIns; }
    QTreeWidget *trvCard() const { return m_trvCard; }
    QTableView *dgCards() const { return m_dgCards; }
    QLabel *cardsCaption() const { return m_cardsCaption; }
    QComboBox *cboTaskFilter() const { return m_cboTaskFilter; }
    QTableView *grdTasks() const { return m_grdTasks; }
    QTableView *grdToDo() const { return m_grdToDo; }
    QToolButton *cmdToDoFilter() const { return m_cmdToDoFilter; }
    QTableView *grdMaintenance() const { return m_grdMaintenance; }
    // The maintenance controls view's container and the two save buttons
    // (0 the grid view's, 1 the controls view's).
    QWidget *elaMaintControls() const { return m_elaMaintControls; }
    QPushButton *cmdMaintSave(int index) const { return m_cmdMaintSave[index]; }
    QTableView *grdCtParcels() const { return m_grdCtParcels; }
    QTreeWidget *trvGenealogy() const { return m_trvGenealogy; }
    // The genealogy page's controls.
    const GenealogyView &Genealogy() const { return m_genealogy; }
    QComboBox *cboPointClassTypes() const { return m_cboPointClassTypes; }
    QGroupBox *fraCtSelectChildren() const { return m_fraCtSelectChildren; }
    // Widens the start-from box to show a parcel number of that many
    // characters, moving the buttons beside it and widening the frame.
    void FitStartFromToPin(int pinLength);
    // A new caption of the Add New button, shown whole: the controls
    // beside it move over as far as it grew.
    void SetAddNewChildCaption(const QString &caption);
    QPushButton *cmdCtAddNewChild() const { return m_cmdCtAddNewChild; }
    QCheckBox *chkNextAvailable() const { return m_chkNextAvailable; }
    QComboBox *cboCtParcelType() const { return m_cboCtParcelType; }
    QLabel *lblCtParcelType() const { return m_lblCtParcelType; }
    QSpinBox *txtCtAddChildren() const { return m_txtCtAddChildren; }
    QLineEdit *txtCtStartFrom() const { return m_txtCtStartFrom; }
    QComboBox *cboCtTaskTypes() const { return m_cboCtTaskTypes; }
    QComboBox *cboCtTaskMode() const { return m_cboCtTaskMode; }
    QComboBox *cboCtSelectTask() const { return m_cboCtSelectTask; }
    QComboBox *cboAttachmentTypes() const { return m_cboAttachmentTypes; }
    TypedDateEdit *txtCtDate() const { return m_txtCtDate; }
    QTimeEdit *txtCtTime() const { return m_txtCtTime; }

private:
    QWidget *buildLeft();
    QWidget *buildGrid();
    void buildPlugInPages();
    void buildMaintenancePages(const QString &key, QWidget *content, QVBoxLayout *layout);
    QWidget *buildTaskEditorPage();
    void buildSelectChildren(QWidget *parent);
    // Moves the children frame's buttons right of a control that grew by
    // extra pixels, and widens the frame by as much.
    void moveRightOf(const QWidget &grown, int extra);
    void buildTaskButtons(QWidget *parent, QHBoxLayout *frames, QHBoxLayout *row);

    QWidget *m_central = nullptr;
    TabControl *m_tabToC = nullptr;
    TabControl *m_tabPlugIns = nullptr;
    QTreeWidget *m_trvCard = nullptr;
    QTableView *m_dgCards = nullptr;
    QLabel *m_cardsCaption = nullptr;
    QComboBox *m_cboTaskFilter = nullptr;
    QTableView *m_grdTasks = nullptr;
    QTableView *m_grdToDo = nullptr;
    QToolButton *m_cmdToDoFilter = nullptr;
    QTableView *m_grdMaintenance = nullptr;
    QWidget *m_elaMaintControls = nullptr;
    QPushButton *m_cmdMaintSave[2] = {nullptr, nullptr};
    QTableView *m_grdCtParcels = nullptr;
    QTreeWidget *m_trvGenealogy = nullptr;
    GenealogyView m_genealogy;
    QComboBox *m_cboPointClassTypes = nullptr;
    QGroupBox *m_fraCtSelectChildren = nullptr;
    QPushButton *m_cmdCtAddNewChild = nullptr;
    QCheckBox *m_chkNextAvailable = nullptr;
    QComboBox *m_cboCtParcelType = nullptr;
    QLabel *m_lblCtParcelType = nullptr;
    QSpinBox *m_txtCtAddChildren = nullptr;
    QLineEdit *m_txtCtStartFrom = nullptr;
    QComboBox *m_cboCtTaskTypes = nullptr;
    QComboBox *m_cboCtTaskMode = nullptr;
    QComboBox *m_cboCtSelectTask = nullptr;
    QComboBox *m_cboAttachmentTypes = nullptr;
    TypedDateEdit *m_txtCtDate = nullptr;
    QTimeEdit *m_txtCtTime = nullptr;
};
