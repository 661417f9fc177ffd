#pragma once

#include "platform/report/ReportEngine.h"
#include "platform/report/ReportExportThread.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class clsReport;
class QLabel;
class QMenuBar;
class QPrinter;
class ReportPageView;
struct ProgramState;

// The report viewer: loads a request's report, binds its rows, puts the label
// texts in, previews the pages, and exports, prints and sets up printing.
// Made new for each report and used once.
class frmReportViewer : public QDialog {
    Q_OBJECT
public:
    explicit frmReportViewer(ProgramState &state, QWidget *owner = nullptr);
    ~frmReportViewer() override;

    // Loads and renders the request's report into the preview. Errors reach
    // the caller.
    void ShowReport(std::shared_ptr<clsReport> report);

    // The four exports, the print commands and Close, as the File menu runs
    // them.
    void mnu_export2html_Click() { exportTo(0); }
    void mnu_export2rtf_Click() { exportTo(1); }
    void mnu_export2pdf_Click() { exportTo(2); }
    void mnu_export2txt_Click() { exportTo(3); }
    void mnu_print_Click();
    void mnu_printsetup_Click();
    void mnu_close_Click()
    {
        hide();
        done(QDialog::Accepted);
    }

    // An export writes its file on a thread of its own from the pages laid
    // out here; the viewer stays usable meanwhile, and its exports do
    // nothing until the file is written. This waits for a running export to end and
    // reports it (the done text, or the error box). Closing the viewer does
    // it first.
    void FinishExport() { m_export.Finish(); }
    bool IsExporting() const { return m_export.IsRunning(); }
    void done(int result) override;

    QString StatusText() const;
    // Tests: the clock (seconds since midnight) the load and the exports are
    // timed by.
    void SetClock(std::function<double()> now) { m_now = std::move(now); }
    const ReportEngine &Engine() const { return m_engine; }

    // Puts each pair's text into the fields of that name (compared without
    // regard to case); the last pair for a name wins.
    static void ReplaceLabels(ReportEngine &engine, const QString &replaceFields);
    // Seconds as "#0.##": at least one digit, at most two decimals, the
    // locale's decimal separator always written.
    static QString ElapsedText(double seconds);
    // Replaces each form feed of a text export by a line break and ends the
    // file with one more; the file the export wrote is kept when this fails.
    static void FinishTextExport(const QString &path);

private:
    void exportTo(int row);
    void exportEnded(int row, double start, const std::optional<QString> &error);
    void setStatusText(const QString &text);
    // Sizes the window so that a page reads at its real size.
    void openReadable();
    // The printer, made when the clerk first prints or sets the page up (a
    // printer loads the platform's print support): Letter, 15 mm margins.
    QPrinter &printer();

    ProgramState &m_state;
    ReportEngine m_engine;
    std::shared_ptr<clsReport> m_report;
    ReportRecordset *m_customSource = nullptr;
    std::unique_ptr<QPrinter> m_printer; // made by printer()
    QMenuBar *m_menu = nullptr;
    ReportPageView *m_preview = nullptr;
    QLabel *m_status = nullptr;
    QString m_lastFile;
    std::function<double()> m_now;
    ReportExportThread m_export;
};
