/*
 * Collects a field and up to four alternative values and passes them to ParcelSearch as one
 * request. The constructor builds the widgets and then loads them: the combo box from the parcel
 * fields in the program state, the value boxes from the last search kept there. Each combo row
 * carries the number of its field as item data, and both selectColumn and cmdOK_Click go through
 * that number to reach the field. The OK button's enabled state doubles as the test for a
 * non-blank value.
 */
#include "parcels/frmSQLSelect.h"

#include "platform/fields/FieldDefinition.h"
#include "platform/fields/FieldDefinitions.h"
#include "platform/system/ProgramError.h"
#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/state/ProgramState.h"
#include "base/errors/modMessaging.h"
#include "base/text/modUtilities.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Lines are parted by carriage returns here; load() turns them into line feeds for the label.
const char *const kExamples = "1.  Smith% will find:\r"
                              "      A. Smith Addition\r"
                              "      B. Smithfield Estates\r"
                              "\r"
                              "2.  %Acres% will find:\r"
                              "      A. North Acres Subdivision\r"
                              "      B. Sunny Acres\r"
                              "\r"
                              "3.  %Block 12 will find:\r"
                              "      A. Lot 3 Block 12\r"
                              "      B. Lots 4-6 Block 12\r"
                              "\r"
                              "4.  S10% and T5N R3W% will find:\r"
                              "      A. S10 T5N R3W\r"
                              "      B. S10 T6N R2W\r"
                              "      C. T5N R3W S22\r"
                              "\r"
                              "5.  S10 NE will find:\r"
                              "      A. S10 NE\r"
                              "      B. S10 NE Quarter";

} // namespace

frmSQLSelect::frmSQLSelect(ProgramState &state, ParcelSearch::ShowRows showRows,
                           std::function<QString()> selectedTreePin, QWidget *parent)
    : QDialog(parent), m_state(state), m_search(state, std::move(showRows)),
      m_selectedTreePin(std::move(selectedTreePin))
{
    setObjectName("frmSQLSelect");
    setWindowTitle("Select Records");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    // The widgets must exist before Form_Load, which fills them without checking for null.
    build();
    Form_Load();
}

void frmSQLSelect::build()
{
    auto *layout = new QVBoxLayout(this);
    auto *examples = new QGroupBox("Query Examples:", this);
    examples->setObjectName("fraExamples");
    m_lblExamples = new QLabel(examples);
    m_lblExamples->setObjectName("lblExamples");
    (new QVBoxLayout(examples))->addWidget(m_lblExamples);
    layout->addWidget(examples);
    for (int i = 0; i < ValueBoxes; ++i) {
        if (i > 0) {
            auto *orLabel = new QLabel("OR", this);
            orLabel->setObjectName(QString("lblOr%1").arg(i - 1));
            QFont bold = orLabel->font();
            bold.setBold(true);
            orLabel->setFont(bold);
            layout->addWidget(orLabel);
        }
        m_txtSQL[i] = new QLineEdit(this);
        m_txtSQL[i]->setObjectName(QString("txtSQL%1").arg(i));
        // Connected before load() runs, so a value restored with setText also enables OK.
        connect(m_txtSQL[i], &QLineEdit::textChanged, this, &frmSQLSelect::txtSQL_Change);
        connect(m_txtSQL[i], &QLineEdit::returnPressed, this, &frmSQLSelect::cmdOK_Click);
        layout->addWidget(m_txtSQL[i]);
    }
    m_chkWholeCounty = new QCheckBox("Whole County", this);
    m_chkWholeCounty->setObjectName("chkWholeCounty");
    m_chkWholeCounty->setChecked(true);
    layout->addWidget(m_chkWholeCounty);
    auto *fields = new QGroupBox("Search Field:", this);
    fields->setObjectName("fraSearchField");
    m_cboFields = new QComboBox(fields);
    m_cboFields->setObjectName("cboFields");
    (new QVBoxLayout(fields))->addWidget(m_cboFields);
    layout->addWidget(fields);
    m_cmdOK = new QPushButton("OK", this);
    m_cmdOK->setObjectName("cmdOK");
    m_cmdOK->setEnabled(false);
    // Enter in a value box starts the search through returnPressed; the dialog does not pick OK as
    // an automatic default button as well.
    m_cmdOK->setAutoDefault(false);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmSQLSelect::cmdOK_Click);
    layout->addWidget(m_cmdOK);
    // The border is fixed: the dialog keeps the size its contents give it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Finds the row by column name, not by the caption shown, and with exact letter case. Without a
// match the current row stays as it was, which load() relies on for its fallback.
void frmSQLSelect::selectColumn(const QString &columnName)
{
    if (!m_state.parcelFields)
        return;
    for (int i = 0; i < m_cboFields->count(); ++i) {
        const auto field = m_state.parcelFields->Item(m_cboFields->itemData(i).toInt());
        if (field && field->ColumnName() == columnName) {
            m_cboFields->setCurrentIndex(i);
            return;
        }
    }
}

void frmSQLSelect::Form_Load()
{
    // This also runs inside the constructor: a ProgramError is reported here and the dialog still
    // comes into being, with whatever was filled before the error.
    try {
        load();
    } catch (const ProgramError &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub, "frmSQLSelect.Form_Load");
    }
}

void frmSQLSelect::load()
{
    m_lblExamples->setText(QString::fromLatin1(kExamples).replace('\r', '\n'));
    m_cboFields->clear();
    // The list is sorted by its captions as they read, whatever their letter case.
    QList<QPair<QString, int>> entries;
    // Fields are numbered from 1. The number travels with its caption because sorting parts row
    // from field: "Zone" as field 1 and "acres" as field 2 give row 0 with data 2 and row 1 with
    // data 1.
    if (m_state.parcelFields)
        for (int i = 1; i <= m_state.parcelFields->Count(); ++i)
            entries.append({m_state.parcelFields->Item(i)->Caption(), i});
    // Captions that differ only in letter case count as equal and keep their field order.
    std::stable_sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    for (const auto &[caption, index] : entries)
        m_cboFields->addItem(caption, index);
    modUtilities::SetComboDropWidth(m_cboFields);
    // A combo box selects its first row by itself when filled from empty. Clearing that lets the
    // check further down tell whether selectColumn found its column.
    m_cboFields->setCurrentIndex(-1);
    if (m_state.lastParcelSearch.isEmpty()) {
        selectColumn(m_state.colPin);
    } else {
        // The first piece is the column name and the rest are values by box: "PIN,Smith%,,%Acres%"
        // selects PIN and fills box 0 with Smith%, box 1 with nothing and box 2 with %Acres%.
        // Pieces after the fourth value are ignored.
        const QStringList pieces = m_state.lastParcelSearch.split(',');
        selectColumn(pieces.first());
        for (int i = 1; i < pieces.size() && i <= ValueBoxes; ++i)
            m_txtSQL[i - 1]->setText(pieces[i]);
    }
    if (m_cboFields->currentIndex() < 0 && m_cboFields->count() > 0)
        m_cboFields->setCurrentIndex(0);
    // The first box opens with the focus and its text selected, so that the
    // next value typed replaces the last one instead of joining it.
    m_txtSQL[0]->setFocus();
    m_txtSQL[0]->selectAll();
}

// A box holding only spaces counts as blank; one box with other text is enough to enable OK.
void frmSQLSelect::txtSQL_Change()
{
    bool any = false;
    for (QLineEdit *box : m_txtSQL)
        any = any || !box->text().trimmed().isEmpty();
    m_cmdOK->setEnabled(any);
}

void frmSQLSelect::cmdOK_Click()
{
    // Enter in a blank dialog searches nothing.
    if (!m_cmdOK->isEnabled() || m_cboFields->currentIndex() < 0 || !m_state.parcelFields)
        return;
    ParcelSearch::Request request;
    const auto field = m_state.parcelFields->Item(m_cboFields->currentData().toInt());
    // The request takes a bare pointer, so the local field is kept in scope until Run has
    // returned.
    request.field = field.get();
    // The values go over as typed, blank ones included, so there are always four in box order.
    for (QLineEdit *box : m_txtSQL)
        request.values << box->text();
    request.wholeCounty = m_chkWholeCounty->isChecked();
    // The prefix is filled in even when the whole county is chosen; without a callback it is
    // empty.
    request.folderPrefix = m_selectedTreePin ? m_selectedTreePin() : QString();
    m_search.Run(request);
    accept();
}
