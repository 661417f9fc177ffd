/*
 * Collects a parcel number, generation limits and sort choices, walks the parcel's genealogy and
 * hands the resulting rows to a report viewer. Initialize has to accept a PIN before the dialog is
 * shown; it resets the controls and fills in the number. Edits of the number then decide whether
 * Build Report can be pressed. The build reads the controls through Settings, runs the walk, and
 * either says why there is no report and leaves the dialog open, or hides it and runs the viewer.
 * Exceptions during both steps are reported through ErrorBoundary.
 */
#include "reports/frmReportBuilderGn.h"

#include "platform/system/LocalFiles.h"
#include "platform/pin/PinGlyph.h"
#include "platform/pin/PinGlyphs.h"
#include "platform/ui/Prompter.h"
#include "platform/report/ReportRows.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WaitCursor.h"
#include "base/errors/ErrorBoundary.h"
#include "base/state/ProgramState.h"
#include "base/errors/modMessaging.h"
#include "parcels/PinSegmentHelpers.h"
#include "reports/clsReport.h"
#include "reports/frmReportViewer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The parent owns the returned box; the first item is the one a reset to index 0 selects.
QComboBox *list(const char *name, const QStringList &items, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->addItems(items);
    return box;
}

// Turns a generations choice into a number for the walk: "3" gives 3, while "All" gives 99999, a
// cap meant to lie beyond real depths. The text compared here must stay the same as the list's
// first entry.
int cap(const QComboBox *box)
{
    return box->currentText() == QLatin1String("All") ? 99999 : box->currentText().toInt();
}

} // namespace

frmReportBuilderGn::frmReportBuilderGn(ProgramState &state, QWidget *owner) : QDialog(owner), m_state(state)
{
    setObjectName(QStringLiteral("frmReportBuilderGn"));
    setWindowTitle(QStringLiteral("Genealogy Report Settings"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    auto *label = new QLabel(QStringLiteral("Parcel Number:"), this);
    label->setObjectName(QStringLiteral("lblParcelNumber"));
    m_txtParcelNumber = new QLineEdit(this);
    m_txtParcelNumber->setObjectName(QStringLiteral("txtParcelNumber"));
    // Connected while m_cmdBuildReport is still null, and the slot uses that button, so the
    // constructor must not set the text before the button is made.
    connect(m_txtParcelNumber, &QLineEdit::textChanged, this, &frmReportBuilderGn::txtParcelNumber_Change);

    auto *frame = new QGroupBox(QStringLiteral("Settings:"), this);
    frame->setObjectName(QStringLiteral("fraSettings"));
    const QStringList generations{"All", "1", "2", "3", "4", "5"};
    m_chkShowChildren = new QCheckBox(QStringLiteral("Show Children"), frame);
    m_chkShowChildren->setObjectName(QStringLiteral("chkShowChildren"));
    m_cboChildrenGen = list("cboChildrenGen", generations, frame);
    m_chkShowParents = new QCheckBox(QStringLiteral("Show Parents"), frame);
    m_chkShowParents->setObjectName(QStringLiteral("chkShowParents"));
    m_cboParentGen = list("cboParentGen", generations, frame);
    m_cboSortBy = list("cboSortBy", {"Task Date", "Task Order"}, frame);
    m_cboSortOrder = list("cboSortOrder", {"Ascending", "Descending"}, frame);
    auto *settings = new QFormLayout(frame);
    // Lays out one side of the genealogy as a row: its check box at the left, its generations list
    // at the right.
    auto side = [&](QCheckBox *check, QComboBox *generationsList) {
        auto *row = new QHBoxLayout;
        row->addWidget(check);
        row->addStretch();
        row->addWidget(new QLabel(QStringLiteral("Generations"), frame));
        row->addWidget(generationsList);
        settings->addRow(row);
    };
    side(m_chkShowChildren, m_cboChildrenGen);
    side(m_chkShowParents, m_cboParentGen);
    settings->addRow(QStringLiteral("Sort By"), m_cboSortBy);
    settings->addRow(QStringLiteral("Sort Order"), m_cboSortOrder);

    m_cmdBuildReport = new QPushButton(QStringLiteral("Build Report"), this);
    m_cmdBuildReport->setObjectName(QStringLiteral("cmdBuildReport"));
    connect(m_cmdBuildReport, &QPushButton::clicked, this, &frmReportBuilderGn::cmdBuildReport_Click);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_txtParcelNumber);
    layout->addWidget(frame);
    layout->addWidget(m_cmdBuildReport, 0, Qt::AlignHCenter);
    // A fixed dialog of its designed size, larger only where its controls
    // need more room in the clerk's font.
    setFixedSize(QSize(Twips::ToPixelsX(4440), Twips::ToPixelsY(4050)).expandedTo(sizeHint()));
}

bool frmReportBuilderGn::Initialize(const QString &pin)
{
    try {
        // The parcel-number box takes only what the PIN format's mask takes
        // (a PIN stored before the format changed may not fit it).
        if (!m_state.pinGlyphs->Item(QStringLiteral("Database")).FitsMask(pin)) {
            modMessaging::ShowInfo(
                m_state, QStringLiteral("The pin does not conform to the specified mask of the pin glyph."),
                m_state.productTitle);
            return false;
        }
        // Stays disabled until the length check at the end has seen the new number.
        m_cmdBuildReport->setEnabled(false);
        // Index 0 means "All" generations on both sides, sorted by "Task Date", "Ascending".
        for (QComboBox *box : {m_cboChildrenGen, m_cboParentGen, m_cboSortBy, m_cboSortOrder})
            box->setCurrentIndex(0);
        m_chkShowChildren->setChecked(true);
        m_chkShowParents->setChecked(true);
        m_txtParcelNumber->setText(pin);
        // Called directly as well, because setText emits textChanged only when the text differs:
        // opening with the same PIN again would otherwise leave the button disabled.
        txtParcelNumber_Change();
        return true;
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Function,
                              QStringLiteral("frmGnReportSettings.Initialize"));
        return false;
    }
}

// Allows a build only when the number, without surrounding blanks, has exactly the length of the
// "Database" PIN format. With a length of 10, nine characters keep the button disabled and ten
// enable it. Only the length is tested here; whether the parcel exists is found out by the walk.
void frmReportBuilderGn::txtParcelNumber_Change()
{
    const int length = m_state.pinGlyphs->Item(QStringLiteral("Database")).Length();
    m_cmdBuildReport->setEnabled(m_txtParcelNumber->text().trimmed().size() == length);
}

// Snapshot of the controls for one walk. The caps are filled in even when their side is unchecked.
// The sort choices are recognised by their displayed text, so rewording a list entry means
// changing the comparison too; any other text would read as false.
GenealogyReportWalk::Settings frmReportBuilderGn::Settings() const
{
    GenealogyReportWalk::Settings s;
    s.showChildren = m_chkShowChildren->isChecked();
    s.childCap = cap(m_cboChildrenGen);
    s.showParents = m_chkShowParents->isChecked();
    s.parentCap = cap(m_cboParentGen);
    s.byTaskDate = m_cboSortBy->currentText() == QLatin1String("Task Date");
    s.ascending = m_cboSortOrder->currentText() == QLatin1String("Ascending");
    return s;
}

void frmReportBuilderGn::cmdBuildReport_Click()
{
    // The disabled button keeps a second click from starting another build while this one runs or
    // its message box is open. Caption and button are put back at the end, after a caught
    // exception as well.
    m_cmdBuildReport->setEnabled(false);
    m_cmdBuildReport->setText(QStringLiteral("Building Report..."));
    try {
        const QString pin = m_txtParcelNumber->text().trimmed();
        GenealogyReportWalk walk(m_state);
        // Declared outside the block below so that it outlives the wait cursor. It stays null when
        // there is nothing to show, which is what keeps this dialog open.
        std::unique_ptr<frmReportViewer> viewer;
        {
            WaitCursor wait;
            switch (walk.Build(pin, Settings())) {
            case GenealogyReportWalk::Outcome::NoParcel:
                modMessaging::ShowInfo(m_state, QStringLiteral("The parcel, ") + pin +
                                                    QStringLiteral(", does not exist."));
                break;
            case GenealogyReportWalk::Outcome::NoGenealogy:
                modMessaging::ShowInfo(m_state,
                                       QStringLiteral("The parcel, ") +
                                           modUtilities::FormatPinForDisplay(m_state, pin) +
                                           QStringLiteral(", does not have any genealogy."),
                                       QStringLiteral("No Genealogy Exists"));
                break;
            case GenealogyReportWalk::Outcome::Built: {
                auto report = std::make_shared<clsReport>();
                report->rptDisplay = QStringLiteral("New Report");
                // Without localFiles the report gets an empty file name instead of a null
                // dereference here.
                report->rptFile = m_state.localFiles ? m_state.localFiles->ReportsFile() : QString();
                report->rptName = QStringLiteral("Genealogy Standard");
                report->rptRS = walk.Rows();
                // A "field|text" pair, which the viewer splits at the bar and puts into the report
                // field lblParcel.
                report->rptReplaceFields = QStringLiteral("lblParcel|Genealogy Report for parcel: ") +
                                           modUtilities::FormatPinForDisplay(m_state, pin);
                // Given this dialog's own parent, not the dialog itself, since the dialog is
                // hidden while the viewer is open.
                viewer = std::make_unique<frmReportViewer>(m_state, parentWidget());
                // Loading errors are thrown to the catch below, before hide is reached, so the
                // dialog stays visible with its settings.
                viewer->ShowReport(report);
                break;
            }
            }
        }
        if (viewer) {
            hide();
            // Runs after the wait cursor's block has ended, so the viewer opens with the normal
            // cursor.
            m_state.prompter->execDialog(viewer.get());
        }
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub,
                              QStringLiteral("frmGnReportSettings.cmdBuildReport_Click"));
    }
    m_cmdBuildReport->setText(QStringLiteral("Build Report"));
    m_cmdBuildReport->setEnabled(true);
}
