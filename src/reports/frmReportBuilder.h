#pragma once

#include "reports/ReportQueryBuilder.h"

#include <QDialog>
#include <QList>

#include <memory>

class clsReport;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
struct ProgramState;

// The report builder: one list per parcel-number segment, holding "(All)" and
// the values the segment takes among the complete parcel numbers under the
// values chosen above it (read when the list is offered: the first at once,
// each other one when the lists above it hold values), cascading from the
// first down; for the cross-references a page with the old-number pattern.
// Build Report builds the report's query and shows the viewer.
class frmReportBuilder : public QDialog {
    Q_OBJECT
public:
    explicit frmReportBuilder(ProgramState &state, QWidget *owner = nullptr);

    // Prepares the dialog for the request; filterPin (a stored parcel number,
    // or empty) presets the lists. False, after the error's box, when the
    // choices could not be read: the dialog is not shown then.
    bool SetReport(std::shared_ptr<clsReport> report, const QString &filterPin);
    // False, after the error's box, when the lists below could not be read.
    bool DynamicCombo_Click(int index);
    void cmdBuild_Click();

    // What Build Report read from the dialog, for the query.
    ReportQueryBuilder::Input QueryInput() const;

private:
    void addSegment(int k, const QString &name, int position, int length);
    void offer(int j);
    void addOldNumberPage();
    void layOut(int h);
    void fillRequest(const ReportQueryBuilder::Input &input);

    ProgramState &m_state;
    std::shared_ptr<clsReport> m_report;
    QTabWidget *m_tabMain = nullptr;
    QList<QLabel *> m_labels;
    QList<QComboBox *> m_combos;
    QPushButton *m_cmdBuild = nullptr;
    QLineEdit *m_txtold = nullptr;
};
