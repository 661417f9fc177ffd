#include "reports/frmReportViewer.h"

#include "platform/system/LocalFiles.h"
#include "platform/ui/Prompter.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportPageView.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WaitCursor.h"
#include "base/errors/ErrorBoundary.h"
#include "base/state/ProgramState.h"
#include "base/errors/modMessaging.h"
#include "reports/clsReportCAMAXRef.h"

#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QScreen>
#include <QStyle>
#include <QTime>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The four exports: filter (description, "|", pattern), format code, error
// text and done text.
struct ExportRow {
    const char *filter;
    int format;
    const char *error;
    const char *done;
};
constexpr ExportRow Exports[] = {
    {"HTML (*.html)|*.html", ReportEngine::Html, "Error exporting report to HTML (", "Done Exporting HTML ("},
    {"HTML paged (*.html)|*.html", ReportEngine::PagedHtml, "Error exporting report to Paged HTML (",
     "Done Exporting Paged HTML ("},
    {"PDF (*.pdf)|*.pdf", ReportEngine::Pdf, "Error exporting report to PDF (", "Done Exporting PDF ("},
    {"Text File (*.txt)|*.txt", ReportEngine::Text, "Error exporting report to Text File (",
     "Done Exporting Text File ("},
};

// Seconds since midnight.
double now()
{
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

} // namespace

frmReportViewer::frmReportViewer(ProgramState &state, QWidget *owner)
    : QDialog(owner), m_state(state), m_now(now)
{
    setObjectName(QStringLiteral("frmReportViewer"));
    setWindowTitle(QStringLiteral("Report Viewer"));
    setSizeGripEnabled(true);
    resize(Twips::ToPixelsX(7545), Twips::ToPixelsY(8925));

    m_menu = new QMenuBar(this);
    QMenu *file = m_menu->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    auto item = [&](const char *name, const QString &text, void (frmReportViewer::*handler)()) {
        QAction *action = file->addAction(text);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, handler);
    };
    item("mnu_export2html", QStringLiteral("Export to Normal HTML..."),
         &frmReportViewer::mnu_export2html_Click);
    item("mnu_export2rtf", QStringLiteral("Export to Paged HTML..."), &frmReportViewer::mnu_export2rtf_Click);
    item("mnu_export2pdf", QStringLiteral("Export to PDF..."), &frmReportViewer::mnu_export2pdf_Click);
    item("mnu_export2txt", QStringLiteral("Export to Text File..."), &frmReportViewer::mnu_export2txt_Click);
    file->addSeparator();
    item("mnu_print", QStringLiteral("Print..."), &frmReportViewer::mnu_print_Click);
    item("mnu_printsetup", QStringLiteral("Print Setup..."), &frmReportViewer::mnu_printsetup_Click);
    file->addSeparator();
    item("mnu_close", QStringLiteral("Close"), &frmReportViewer::mnu_close_Click);

    m_preview = new ReportPageView(this);
    m_preview->setObjectName(QStringLiteral("vspPrinter"));
    m_preview->SetPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                         QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    m_preview->SetEngine(&m_engine);
    // A page that cannot be read while the clerk scrolls is reported once.
    m_preview->SetErrorHandler([this](const std::exception &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub, QStringLiteral("frmReportViewer.vspPrinter"));
    });
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("vspStatusText"));

    // The preview fills the window below the menu.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(m_menu);
    layout->addWidget(m_preview, 1);
    layout->addWidget(m_status);
    openReadable();
}

void frmReportViewer::openReadable()
{
    // The pages are as wide as the preview: the viewer opens wide enough to
    // show a page at its real size, as tall as the screen's free area, and
    // never beyond that area.
    const QScreen *screen = parentWidget() ? parentWidget()->screen() : this->screen();
    if (!screen)
        return;
    const QRect free = screen->availableGeometry();
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const int wide = std::min(m_preview->WidthForRealSize(), free.width());
    resize(wide, std::max(free.height() - titleBar - 16, 200));
}

// An export still being written is finished and reported first. The rows
// are let go with the viewer: a statement left running would hold the
// connection.
frmReportViewer::~frmReportViewer()
{
    FinishExport();
    m_engine.Release();
}

void frmReportViewer::ShowReport(std::shared_ptr<clsReport> report)
{
    WaitCursor wait;
    m_customSource = dynamic_cast<clsReportCAMAXRef *>(report.get());
    m_report = std::move(report);
    const double start = m_now();
    m_engine.Load(m_report->rptFile, m_report->rptName);
    m_engine.SetDataSource(m_customSource ? m_customSource : m_report->rptRS.get());
    ReplaceLabels(m_engine, m_report->rptReplaceFields);
    m_engine.Render();
    m_preview->Refresh();
    setStatusText(QStringLiteral("Done Loading Report (") + ElapsedText(m_now() - start) +
                  QStringLiteral(" seconds)"));
}

void frmReportViewer::ReplaceLabels(ReportEngine &engine, const QString &replaceFields)
{
    if (replaceFields.isEmpty())
        return;
    const QStringList items = replaceFields.split(u'|');
    for (int i = 0; i < engine.FieldCount(); ++i)
        for (int j = 0; j + 1 < items.size(); j += 2)
            if (items.at(j).toLower() == engine.FieldName(i).toLower())
                engine.SetFieldText(i, items.at(j + 1));
}

QString frmReportViewer::ElapsedText(double seconds)
{
    const QLocale locale;
    const double rounded = std::round(std::max(seconds, 0.0) * 100.0) / 100.0;
    QString text = locale.toString(rounded, 'f', 2);
    const QString separator = locale.decimalPoint();
    // "#0.##" drops trailing zeros of the decimals but keeps the separator.
    while (text.endsWith(u'0') && text.contains(separator))
        text.chop(1);
    return text;
}

void frmReportViewer::FinishTextExport(const QString &path)
{
    // A piece at a time: a form feed is one byte in UTF-8, never part of
    // another character, so the file need not be held whole.
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return;
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return;
    while (!in.atEnd()) {
        QByteArray piece = in.read(1 << 16);
        if (piece.isEmpty()) {
            out.cancelWriting();
            return;
        }
        piece.replace('\f', "\r\n");
        out.write(piece);
    }
    out.write("\r\n");
    in.close();
    LocalFiles::CommitWhole(out);
}

void frmReportViewer::exportTo(int row)
{
    if (m_engine.IsBusy() || m_export.IsRunning())
        return;
    const ExportRow &e = Exports[row];
    // The save dialog speaks Qt's filter form: the description holds the
    // pattern. It opens where the last export went (in the clerk's home
    // folder at first).
    const QString filter = QString::fromLatin1(e.filter).section(u'|', 0, 0);
    const QString path = m_state.prompter->saveFileName(this, QString(), m_lastFile, filter);
    if (path.isEmpty())
        return;
    // The time the export takes, not the time the clerk spent choosing a name.
    const double start = m_now();
    m_lastFile = path;
    setCursor(Qt::WaitCursor);
    const auto job = std::make_shared<const ReportExport>(m_engine.Export(path, e.format));
    // The file is painted, packed and written on the export's own thread;
    // the pages are laid out here, where the rows are read through the
    // window's connection, and handed over as they are laid out. An error of
    // either side ends the write and comes back through exportEnded.
    const bool text = e.format == ReportEngine::Text;
    m_export.Start(
        [job, text] {
            job->Write();
            if (text)
                FinishTextExport(job->Path());
        },
        this, [this, row, start](const std::optional<QString> &error) { exportEnded(row, start, error); });
    WaitCursor wait;
    m_engine.LayOutPages(job->Pages());
}

void frmReportViewer::exportEnded(int row, double start, const std::optional<QString> &error)
{
    const ExportRow &e = Exports[row];
    if (error)
        modMessaging::ShowInfo(m_state, QLatin1String(e.error) + *error + u')');
    unsetCursor();
    setStatusText(QLatin1String(e.done) + ElapsedText(m_now() - start) + QStringLiteral(" seconds)"));
}

void frmReportViewer::done(int result)
{
    FinishExport();
    QDialog::done(result);
}

QPrinter &frmReportViewer::printer()
{
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setPageSize(QPageSize(QPageSize::Letter));
        m_printer->setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    }
    return *m_printer;
}

void frmReportViewer::mnu_print_Click()
{
    QPrintDialog dialog(&printer(), this);
    if (m_state.prompter->execDialog(&dialog) == QDialog::Accepted)
        m_engine.Print(printer());
}

void frmReportViewer::mnu_printsetup_Click()
{
    QPageSetupDialog dialog(&printer(), this);
    if (m_state.prompter->execDialog(&dialog) == QDialog::Accepted)
        m_preview->SetPageLayout(printer().pageLayout());
}

QString frmReportViewer::StatusText() const
{
    return m_status->text();
}

void frmReportViewer::setStatusText(const QString &text)
{
    m_status->setText(text);
}
