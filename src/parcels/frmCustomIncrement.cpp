/*
 * Asks for a number in a small modal dialog and hands it back as text, which ParseCount turns into
 * a count. The button handlers store the result before they close the dialog, and ShowDialog
 * returns it once the prompter comes back. Text and number are kept apart, so the caller can tell
 * a cancelled entry ("0") from one that is no usable number.
 */
#include "parcels/frmCustomIncrement.h"

#include "platform/ui/Prompter.h"
#include "base/state/ProgramState.h"
#include "base/errors/modMessaging.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmCustomIncrement::frmCustomIncrement(ProgramState &state, QWidget *parent) : QDialog(parent), m_state(state)
{
    setObjectName("frmCustomIncrement");
    setWindowTitle("Increment Amount");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    auto *blurb =
        new QLabel("Please enter the amount of parcels to increment.  Adding several parcels may take "
                   "some time to process.",
                   this);
    blurb->setObjectName("lblBlurb");
    blurb->setWordWrap(true);
    layout->addWidget(blurb);
    m_txtFolder = new QLineEdit(this);
    m_txtFolder->setObjectName("txtFolder");
    // Limits typing to whole numbers, with negative ones allowed; the narrower range is tested
    // only in ParseCount.
    m_txtFolder->setValidator(new QIntValidator(m_txtFolder));
    layout->addWidget(m_txtFolder);
    auto *buttons = new QHBoxLayout;
    m_cmdCreate = new QPushButton("Create", this);
    m_cmdCreate->setObjectName("cmdCreate");
    m_cmdCancel = new QPushButton("Cancel", this);
    m_cmdCancel->setObjectName("cmdCancel");
    m_cmdCreate->setDefault(true);
    buttons->addWidget(m_cmdCreate);
    buttons->addWidget(m_cmdCancel);
    layout->addLayout(buttons);
    connect(m_cmdCreate, &QPushButton::clicked, this, &frmCustomIncrement::cmdCreate_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmCustomIncrement::cmdCancel_Click);
    connect(m_txtFolder, &QLineEdit::returnPressed, this, &frmCustomIncrement::cmdCreate_Click);
}

void frmCustomIncrement::cmdCreate_Click()
{
    const QString value = m_txtFolder->text().trimmed();
    // An empty entry keeps the dialog open. A value such as 40000 passes here and is turned down
    // by ParseCount.
    if (value.isEmpty()) {
        modMessaging::ShowInfo(m_state, "Please enter a number");
        return;
    }
    m_result = value;
    accept();
}

void frmCustomIncrement::cmdCancel_Click()
{
    m_result = "0";
    reject();
}

QString frmCustomIncrement::ShowDialog()
{
    // Set anew on each showing: closing by the window button or Escape does not run
    // cmdCancel_Click, and an earlier entry would otherwise be returned again.
    m_result = "0";
    m_txtFolder->selectAll();
    m_txtFolder->setFocus();
    m_state.prompter->execDialog(this);
    return m_result;
}

bool frmCustomIncrement::ParseCount(const QString &result, int &count)
{
    bool ok = false;
    const int value = result.trimmed().toInt(&ok);
    // "12" gives 12 and "-5" gives 0, both with true; "40000" or an empty text gives false and
    // leaves `count` untouched.
    if (!ok || value > 32767 || value < -32768)
        return false;
    count = value > 0 ? value : 0;
    return true;
}
