/*
 * Shows one drop-down list for each PIN segment and builds the report for the values chosen in
 * them. SetReport creates the lists and must succeed before the dialog is shown, as the other
 * methods work on its m_report, m_combos and m_labels. A choice in one list runs
 * DynamicCombo_Click, which has offer fill the next list through ReportSegmentValues. The build
 * button gathers the choices in QueryInput, has ReportRequest fill the shared request and hands
 * that to the viewer.
 */
#include "reports/frmReportBuilder.h"

#include "platform/db/DatabaseError.h"
#include "platform/pin/PinGlyph.h"
#include "platform/pin/PinGlyphs.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WaitCursor.h"
#include "base/errors/ErrorBoundary.h"
#include "base/state/ProgramState.h"
#include "outside/clsLinkedView.h"
#include "reports/ReportRequest.h"
#include "reports/ReportSegmentValues.h"
#include "reports/clsReport.h"
#include "reports/frmReportViewer.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

namespace {

// Stands first in each list, so index 0 means no choice, and code here tests the index to tell it
// from a value.
const QString All = QStringLiteral("(All)");

QRect twips(int left, int top, int width, int height)
{
    return QRect(Twips::ToPixelsX(left), Twips::ToPixelsY(top), Twips::ToPixelsX(width),
                 Twips::ToPixelsY(height));
}

const PinGlyph &databaseFormat(const ProgramState &state)
{
    return state.pinGlyphs->Item(QStringLiteral("Database"));
}

} // namespace

frmReportBuilder::frmReportBuilder(ProgramState &state, QWidget *owner) : QDialog(owner), m_state(state)
{
    setObjectName(QStringLiteral("frmReportBuilder"));
    setWindowTitle(QStringLiteral("Report Builder"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(Twips::ToPixelsX(3210), Twips::ToPixelsY(5550));
    m_tabMain = new QTabWidget(this);
    m_tabMain->setObjectName(QStringLiteral("tabMain"));
    m_tabMain->setGeometry(twips(0, 0, 3195, 3855));
    // SetReport gives this page its title and its lists. The sizes set here are replaced by layOut
    // once the number of segments is known.
    m_tabMain->addTab(new QWidget, QString());
    m_cmdBuild = new QPushButton(QStringLiteral("Build Report"), this);
    m_cmdBuild->setObjectName(QStringLiteral("cmdBuild"));
    m_cmdBuild->setGeometry(twips(120, 4920, 1375, 345));
    connect(m_cmdBuild, &QPushButton::clicked, this, &frmReportBuilder::cmdBuild_Click);
}

// Takes over the request and prepares the dialog for it. False means that something failed and has
// already been reported, so the caller must not show the dialog.
bool frmReportBuilder::SetReport(std::shared_ptr<clsReport> report, const QString &filterPin)
{
    try {
        m_report = std::move(report);
        // Deletes the widgets themselves before the lists of pointers are emptied, so a second
        // call starts without the old ones.
        qDeleteAll(m_labels);
        qDeleteAll(m_combos);
        m_labels.clear();
        m_combos.clear();
        m_tabMain->setTabText(m_tabMain->count() - 1, m_state.colPin);
        m_tabMain->setCurrentIndex(m_tabMain->count() - 1);
        const PinGlyph &format = databaseFormat(m_state);
        int h = 0;
        // The format counts its fields from 1, while m_combos and m_labels count from 0. h ends as
        // the page height in twips: three segments give 360 * 3 + 520 = 1600.
        for (int k = 1; k <= format.Fields().Count(); ++k) {
            const GlyphField &field = format.Fields().Item(k);
            addSegment(k, field.Name(), field.DatabaseStart(), field.DatabaseLength());
            h = 360 * k + 520;
        }
        // The first list offers its values now; each list below offers its
        // own once the lists above it hold values.
        if (!m_combos.isEmpty())
            offer(0);
        // Setting an index in code does not emit activated, so the handler is called by hand. With
        // "(All)" chosen in the first list, it disables the lists below.
        for (QComboBox *list : m_combos)
            list->setCurrentIndex(0), DynamicCombo_Click(static_cast<int>(m_combos.indexOf(list)));
        const QString preset = filterPin.trimmed();
        if (!preset.isEmpty()) {
            // Goes from the top list down, because choosing a value in one list is what fills the
            // next one for findText. With a start of 3 and a length of 2, the filter "0102" gives
            // mid(2, 2), which is "02". A part that is not offered leaves its list at "(All)", and
            // the lists below then hold no values to match.
            for (int j = 0; j < m_combos.size(); ++j) {
                const QString part = filterPin.mid(m_labels[j]->property("Tag").toInt() - 1,
                                                   m_combos[j]->property("Tag").toInt());
                const int at = m_combos[j]->findText(part, Qt::MatchExactly | Qt::MatchCaseSensitive);
                if (at >= 0) {
                    m_combos[j]->setCurrentIndex(at);
                    if (!DynamicCombo_Click(j))
                        return false;
                }
            }
        }
        if (m_report->rptSettingTabs.contains(QLatin1String("old")))
            addOldNumberPage();
        // Comes after all pages are made, since it measures what they contain.
        layOut(h);
        m_tabMain->setCurrentIndex(0);
        if (!m_combos.isEmpty())
            m_combos.first()->setEnabled(true);
        return true;
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, QStringLiteral("frmReportBuilder.SetReport"),
                              {.notShown = QStringLiteral("the report's choices")});
        return false;
    }
}

void frmReportBuilder::addSegment(int k, const QString &name, int position, int length)
{
    QWidget *page = m_tabMain->widget(m_tabMain->count() - 1);
    auto *label = new QLabel(name, page);
    label->setObjectName(QStringLiteral("DynamicLabel(%1)").arg(k - 1));
    label->setGeometry(twips(180, 435 + 360 * (k - 1), 1515, 255));
    // The label's Tag holds the segment's 1-based start and the list's Tag its length. SetReport
    // cuts a preset PIN into its parts by these two.
    label->setProperty("Tag", position);
    label->show();
    auto *list = new QComboBox(page);
    list->setObjectName(QStringLiteral("DynamicCombo(%1)").arg(k - 1));
    list->setGeometry(twips(1500, 410 + 360 * (k - 1), 1395, 315));
    list->setProperty("Tag", length);
    list->addItem(All);
    list->show();
    const int index = k - 1;
    // activated comes from the user's choices only, so filling or presetting a list in code does
    // not run the handler by itself.
    connect(list, qOverload<int>(&QComboBox::activated), this, [this, index] { DynamicCombo_Click(index); });
    m_labels << label;
    m_combos << list;
}

// Fills list j with the values its segment takes under the values chosen
// above it, once for each choice above: a value it held stays chosen when it
// is offered again.
void frmReportBuilder::offer(int j)
{
    QComboBox *list = m_combos.at(j);
    QStringList chosen;
    for (int i = 0; i < j; ++i)
        chosen << m_combos.at(i)->currentText();
    // The separator keeps different choices apart: "1" and "23" would otherwise give the same text
    // as "12" and "3".
    const QString above = chosen.join(QChar(0x1f));
    // The values are read again only if the choices above have changed. The count matters for the
    // first list, which has nothing above it: its text equals the property that was never set, and
    // only the lone "(All)" shows that it is still to be filled.
    if (list->property("OfferedFor").toString() == above && list->count() > 1)
        return;
    const QString kept = list->currentIndex() > 0 ? list->currentText() : QString();
    // Read before the list is cleared, so a failing statement leaves the old entries in place.
    const QStringList values = ReportSegmentValues(m_state).Values(static_cast<int>(j), chosen);
    const QSignalBlocker quiet(list);
    list->clear();
    list->addItem(All);
    list->addItems(values);
    list->setProperty("OfferedFor", above);
    const int at = kept.isEmpty() ? 0 : list->findText(kept, Qt::MatchExactly | Qt::MatchCaseSensitive);
    list->setCurrentIndex(at > 0 ? at : 0);
}

void frmReportBuilder::addOldNumberPage()
{
    auto *page = new QWidget;
    m_tabMain->addTab(page, m_state.colOldPin);
    m_tabMain->setCurrentWidget(page);
    auto *label = new QLabel(m_state.colOldPin + QStringLiteral(" like:"), page);
    label->setObjectName(QStringLiteral("lblold"));
    label->setGeometry(twips(180, 435, 2515, 255));
    // "(Any)" is also what QueryInput passes on when this page does not exist, so an untouched
    // field and a missing one give the same input.
    m_txtold = new QLineEdit(QStringLiteral("(Any)"), page);
    m_txtold->setObjectName(QStringLiteral("txtold"));
    m_txtold->setGeometry(twips(180, 755, 2515, 255));
}

void frmReportBuilder::layOut(int h)
{
    // The height in twips left room for a tab strip of another font: the
    // pages are at least as high as their lists and the strip above them.
    int pages = 0;
    // QRect::bottom() is the last row inside the rectangle, so one is added to get a height.
    for (int i = 0; i < m_tabMain->count(); ++i)
        pages = std::max(pages, m_tabMain->widget(i)->childrenRect().bottom() + 1);
    // Takes the larger of the planned height and the height the contents need, so no list is cut
    // off with a larger font.
    const int height = std::max(Twips::ToPixelsY(h), m_tabMain->tabBar()->sizeHint().height() + pages + 8);
    const int gap = Twips::ToPixelsY(120), button = Twips::ToPixelsY(345), width = Twips::ToPixelsX(1375);
    m_tabMain->setGeometry(0, 0, Twips::ToPixelsX(3195), height);
    m_cmdBuild->setGeometry(Twips::ToPixelsX(3210 / 2) - width / 2, height + gap, width, button);
    // Below the pages come the gap, the button, another button's height and a margin of 230 twips.
    setFixedSize(Twips::ToPixelsX(3210), height + gap + 2 * button + Twips::ToPixelsY(230));
}

// Brings the lists below in line with a choice in list index. It calls itself down the lists as
// long as the next one still holds a value, and returns false once a failure has been reported,
// which makes SetReport stop.
bool frmReportBuilder::DynamicCombo_Click(int index)
{
    try {
        // The last list has none below it to fill.
        if (index >= m_combos.size() - 1)
            return true;
        if (m_combos[index]->currentText() == All && m_combos[index]->currentIndex() == 0) {
            // Without a value here the segments below cannot be narrowed, so their lists go back
            // to "(All)" and QueryInput passes them as empty.
            for (int j = index + 1; j < m_combos.size(); ++j) {
                m_combos[j]->setEnabled(false);
                m_combos[j]->setCurrentIndex(0);
            }
        } else {
            offer(index + 1);
            m_combos[index + 1]->setEnabled(true);
            // A value kept below reads the values under it afresh.
            if (m_combos[index + 1]->currentIndex() > 0)
                return DynamicCombo_Click(index + 1);
        }
        return true;
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, QStringLiteral("frmReportBuilder.DynamicCombo_Click"),
                              {.notShown = QStringLiteral("the report's choices")});
        return false;
    }
}

// Collects the state's names, the format's segments and the current choices into the input for the
// statement. It changes nothing in the dialog.
ReportQueryBuilder::Input frmReportBuilder::QueryInput() const
{
    const PinGlyph &format = databaseFormat(m_state);
    ReportQueryBuilder::Input in;
    in.reportName = m_report->rptName;
    in.pin = m_state.colPin;
    in.old = m_state.colOldPin;
    in.status = m_state.colStatus;
    in.active = m_state.colActive;
    in.table = m_state.tblParcels;
    ReportRequest::Prepare(m_state, in);
    for (int k = 1; k <= format.Fields().Count(); ++k) {
        const GlyphField &field = format.Fields().Item(k);
        in.segments << ReportQueryBuilder::Segment{field.Name(), field.StartPosition(),
                                                   field.DatabaseOffset(), field.DatabaseLength()};
    }
    // One entry for each list in the order of the segments, so that chosen and segments match by
    // index. "(All)" becomes an empty text and its caption never reaches the statement.
    for (const QComboBox *list : m_combos)
        in.chosen << (list->currentIndex() > 0 ? list->currentText() : QString());
    in.oldPattern = m_txtold ? m_txtold->text() : QStringLiteral("(Any)");
    in.county = m_state.county;
    in.stateCode = m_state.stateCode;
    // The granularities are configured as field names, and FieldIndex turns them into positions in
    // the format.
    in.maxGranularity = format.FieldIndex(m_state.maxGranularity);
    in.initialGranularity = format.FieldIndex(m_state.initialGranularity);
    for (const auto &object : m_state.tabObjects)
        if (auto *view = dynamic_cast<clsLinkedView *>(object.get()))
            in.linkedViewCaptions << view->Caption();
    return in;
}

void frmReportBuilder::cmdBuild_Click()
{
    // Keeps a second click from starting another build while this one runs.
    m_cmdBuild->setEnabled(false);
    m_cmdBuild->setText(QStringLiteral("Building Report..."));
    try {
        // Declared outside the inner block because it must outlive the wait cursor, which ends
        // before the viewer is opened.
        frmReportViewer viewer(m_state, this);
        {
            WaitCursor wait;
            fillRequest(QueryInput());
            viewer.ShowReport(m_report);
        }
        // Reached only when the report has been built. After an exception the builder stays
        // visible with its choices.
        hide();
        m_state.prompter->execDialog(&viewer);
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, QStringLiteral("frmReportBuilder.cmdBuild_Click"),
                              {.notShown = QStringLiteral("the report")});
    }
    // Whatever happened, the button comes back, so that the clerk can try
    // again after an error.
    m_cmdBuild->setText(QStringLiteral("Build Report"));
    m_cmdBuild->setEnabled(true);
}

// Writes into the request that m_report shares with the viewer, so it has to finish before
// ShowReport is called.
void frmReportBuilder::fillRequest(const ReportQueryBuilder::Input &input)
{
    ReportRequest::Fill(m_state, *m_report, input);
}
