#pragma once

// The parcel pick list: a small modal dialog in which the user ticks parcels
// in a tree of the register (ParcelPickList). The caller names the parcels
// that start ticked and those shown ticked that cannot be changed; OK returns
// the ticked, changeable parcel ids joined by ",".
//
// AddExistingParcels shows the tree only; ModifyExistingTask adds the choice
// of the transaction type under which the parcels are added and checks the
// number of ticked parcels against the task type's limits.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class ParcelPickList;
class QComboBox;
class QLabel;
class QPushButton;
class QStandardItem;
class QTreeView;
struct ProgramState;

// What the pick list needs of a task type: its id, and the check of a number
// of parents (role 1) or children (role 2) against the type's limits, which
// tells the user itself why it refuses.
struct PickListTaskType {
    long ID = 0;
    std::function<bool(long role, long count)> ValidRoleCount;
};

class frmSelectParcels : public QDialog {
    Q_OBJECT
public:
    explicit frmSelectParcels(ProgramState &state, QWidget *parent = nullptr);
    ~frmSelectParcels() override;

    // 1 when accepted, with selectedIds set; 2 when cancelled or after an error.
    long AddExistingParcels(QWidget *owner, QStringList &checkedIds, const QStringList &disabledIds,
                            QString &selectedIds);
    // 1 when accepted, with selectedIds = the chosen transaction type's id, ","
    // and the ticked ids, and role set from that type; 0 when cancelled or
    // after an error.
    long ModifyExistingTask(QWidget *owner, QStringList &checkedIds, const QStringList &disabledIds,
                            const PickListTaskType &taskType, long &role, QString &selectedIds);

    ParcelPickList &PickList() const { return *m_pickList; }
    long DialogResultCode() const { return m_dialogResult; }

    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void start(QWidget *owner, QStringList &checkedIds, const QStringList &disabledIds);
    void PopulateTransComboBox(const PickListTaskType &taskType, long mode);
    void showModal();
    void cmdAdd_Click();
    void cmdCancel_Click();
    QStandardItem *itemAt(const QModelIndex &index) const;

    ProgramState &m_state;
    ParcelPickList *m_pickList;
    QTreeView *m_trvPinList = nullptr;
    QLabel *m_lblTransType = nullptr;
    QComboBox *m_cboTransType = nullptr;
    QPushButton *m_cmdAdd = nullptr;
    QPushButton *m_cmdCancel = nullptr;

    long m_dialogResult = 0;
    bool m_shiftDown = false;
};
