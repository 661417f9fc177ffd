#pragma once

// Stands between the program and one vendor plug-in component: holds the
// component and the settings read from it, binds the controls of its page,
// gives it its start-up handshake, hands it task and attribute documents,
// runs the page's commands and writes the component's answers into the page's
// log (a two-column list: text, status).
//
// Every call of the component may throw; the operation that made it shows
// the error in the plug-in error form and ends.

#include "base/services/TabObject.h"
#include "platform/plugin/VendorPlugInComponent.h"

#include <QByteArray>
#include <QColor>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QPointer>
#include <QStringList>

#include <memory>

struct ProgramState;

class clsVendorPlugIn : public TabObject {
public:
    // The log's two colours: dark red (170) and dark green (43520).
    static const QColor Red;
    static const QColor Green;
    // Width of the log's status column after a send, import or export.
    static constexpr int StatusColumnTwips = 1065;

    explicit clsVendorPlugIn(ProgramState &state);
    ~clsVendorPlugIn() override;

    QString Caption() const { return m_caption; }
    void setCaption(const QString &v) { m_caption = v; }
    void setExportRangeTypes(const QStringList &v) { m_exportRangeTypes = v; }
    void setExportRangeMasksLow(const QStringList &v) { m_exportRangeMasksLow = v; }
    void setExportRangeMasksHigh(const QStringList &v) { m_exportRangeMasksHigh = v; }
    void setImportRangeTypes(const QStringList &v) { m_importRangeTypes = v; }
    void setImportRangeMasksLow(const QStringList &v) { m_importRangeMasksLow = v; }
    void setImportRangeMasksHigh(const QStringList &v) { m_importRangeMasksHigh = v; }
    int IndexPosition() const { return m_indexPosition; }
    void setIndexPosition(int v) { m_indexPosition = v; }
    int MaximumAliasWidth() const { return m_maximumAliasWidth; }
    void setMaximumAliasWidth(int v) { m_maximumAliasWidth = v; }
    QWidget *ParentForm() const { return m_parentForm; }
    void setParentForm(QWidget *form) { m_parentForm = form; }
    QString PlugIn() const { return m_plugIn; }
    void setPlugIn(const QString &v) { m_plugIn = v; }
    int RespondMethod() const { return m_respondMethod; }
    void setRespondMethod(int v) { m_respondMethod = v; }
    int TabPosition() const { return m_tabPosition; }
    void setTabPosition(int v) { m_tabPosition = v; }
    int TaskPullType() const { return m_taskPullType; }
    void setTaskPullType(int v) { m_taskPullType = v; }
    int TaskPushType() const { return m_taskPushType; }
    void setTaskPushType(int v) { m_taskPushType = v; }
    int TransferalMethod() const { return m_transferalMethod; }
    void setTransferalMethod(int v) { m_transferalMethod = v; }

    QLineEdit *VendorRangeHigh() const { return m_rangeHigh; }
    void setVendorRangeHigh(QLineEdit *v) { m_rangeHigh = v; }
    QLineEdit *VendorRangeLow() const { return m_rangeLow; }
    void setVendorRangeLow(QLineEdit *v) { m_rangeLow = v; }
    QComboBox *VendorRangeType() const { return m_rangeType; }
    void setVendorRangeType(QComboBox *v) { m_rangeType = v; }
    QPushButton *VendorStartIOBtn() const { return m_startIO; }
    void setVendorStartIOBtn(QPushButton *v) { m_startIO = v; }
    QPushButton *VendorToggleIOBtn() const { return m_toggleIO; }
    void setVendorToggleIOBtn(QPushButton *v) { m_toggleIO = v; }
    QPushButton *VendorClearBtn() const { return m_clear; }
    void setVendorClearBtn(QPushButton *v) { m_clear = v; }
    QPushButton *VendorInfoBtn() const { return m_info; }
    void setVendorInfoBtn(QPushButton *v) { m_info = v; }
    QTreeWidget *VendorListView() const { return m_log; }
    void setVendorListView(QTreeWidget *v) { m_log = v; }
    QPushButton *VendorSaveBtn() const { return m_save; }
    void setVendorSaveBtn(QPushButton *v) { m_save = v; }
    VendorPlugInComponent *VendorPlugIn() const { return m_component.get(); }
    void setVendorPlugIn(std::unique_ptr<VendorPlugInComponent> component)
    {
        m_component = std::move(component);
    }

    // Hands the component a task or attribute document (attribute event
    // type 0 for a task).
    void SendTaskToVendorXML(const QString &taskType, const QByteArray &document,
                             long attributeEventType = 0);
    // The start-up handshake. A handshake that fails (false, or an error)
    // lets no task reach the component.
    void initVendor();

    // The page's commands, acting only on the events of their own index.
    void m_frmStart_PlugInClearBtnClick(int index);
    void m_frmStart_PlugInInfoBtnClick(int index);
    void m_frmStart_PlugInRangeTypeCboClick(int index);
    void m_frmStart_PlugInSaveBtnClick(int index);
    void m_frmStart_PlugInStartIOBtnClick(int index);
    void m_frmStart_PlugInToggleIOBtnClick(int index);

    // The range document of an import ("Import") or export; null after an
    // error, which is shown.
    QByteArray xmlConvertIOToXML(const QString &direction, const QString &low, const QString &high,
                                 const QString &rangeType);

    // The log's lines as Save Log writes them (without line ends).
    QStringList LogLines() const;

private:
    enum class Final { Handshake, Operation };
    // Appends an entry; color applies to the text or the status column.
    void append(const QString &text, const QString &status, const QColor &textColor,
                const QColor &statusColor);
    // Writes the component's answer to the call just made; returns the final
    // status written, empty when nothing was.
    QString logAnswer(const QString &label, bool success, Final final);
    void appendPendingErrors(const QString &label, const QStringList &vendorErrors,
                             const QStringList &plugInErrors);
    QString padded(const QString &label) const;
    void showError(const std::exception &e, const QString &procedure);

    ProgramState &m_state;
    std::unique_ptr<VendorPlugInComponent> m_component;
    QString m_caption, m_plugIn;
    QStringList m_exportRangeTypes, m_exportRangeMasksLow, m_exportRangeMasksHigh;
    QStringList m_importRangeTypes, m_importRangeMasksLow, m_importRangeMasksHigh;
    int m_indexPosition = 0, m_maximumAliasWidth = 0, m_respondMethod = 0, m_tabPosition = 0;
    int m_taskPullType = 0, m_taskPushType = 0, m_transferalMethod = 0;
    QPointer<QWidget> m_parentForm;
    QPointer<QTreeWidget> m_log;
    QPointer<QPushButton> m_info, m_save, m_clear, m_startIO, m_toggleIO;
    QPointer<QComboBox> m_rangeType;
    QPointer<QLineEdit> m_rangeLow, m_rangeHigh;
};
