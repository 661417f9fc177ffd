/*
 * Asks for one masked value in a modal dialog and returns the accepted text. GetAnswer empties the
 * stored answer, runs the dialog and returns what cmdCreate_Click put there meanwhile. Enter in
 * the line edit and a click on Create both end in cmdCreate_Click, which keeps the dialog open
 * until the mask is filled. The mask is not set here: it goes in through txtFolder(), and myType
 * names the segment in the message.
 */
#include "parcels/frmNewFolder.h"

#include "platform/ui/Prompter.h"
#include "base/state/ProgramState.h"
#include "base/errors/modMessaging.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmNewFolder::frmNewFolder(ProgramState &state, QWidget *parent)
    : QDialog(parent), m_state(state), m_lblBlurb(new QLabel(this)), m_txtFolder(new QLineEdit(this)),
      m_cmdCreate(new QPushButton(QStringLiteral("Create"), this))
{
    setObjectName(QStringLiteral("frmNewFolder"));
    setWindowTitle(QStringLiteral("Create New Folder"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    m_lblBlurb->setObjectName(QStringLiteral("lblBlurb"));
    m_txtFolder->setObjectName(QStringLiteral("txtFolder"));
    m_cmdCreate->setObjectName(QStringLiteral("cmdCreate"));
    m_cmdCreate->setAutoDefault(false);

    auto *row = new QHBoxLayout;
    row->addWidget(m_txtFolder);
    row->addWidget(m_cmdCreate);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_lblBlurb);
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Enter presses Create also while the entry is incomplete (the line
    // edit's own returnPressed waits for a complete mask).
    m_txtFolder->installEventFilter(this);
    connect(m_cmdCreate, &QPushButton::clicked, this, &frmNewFolder::cmdCreate_Click);
}

void frmNewFolder::SetBlurb(const QString &question)
{
    m_lblBlurb->setText(QString(question).replace(u'\r', u'\n'));
}

QString frmNewFolder::GetAnswer()
{
    // An answer left from an earlier showing would otherwise come back when this one is closed
    // without Create.
    m_answer.clear();
    m_state.prompter->execDialog(this);
    return m_answer;
}

bool frmNewFolder::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_txtFolder && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_cmdCreate->click();
            // The key stops here, so the line edit and the dialog do not act on the same press
            // again.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmNewFolder::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_txtFolder->selectAll();
    m_txtFolder->setFocus();
}

// With a mask of four positions and two filled, displayText() still has four characters, so the
// message asks for 4 and the dialog stays open.
void frmNewFolder::cmdCreate_Click()
{
    // The masked input is complete when every position of its mask is filled.
    if (m_txtFolder->hasAcceptableInput()) {
        m_answer = m_txtFolder->text();
        hide();
        return;
    }
    // The shown text holds a blank for every empty position: its length is
    // the length the entry needs.
    modMessaging::ShowInfo(m_state, QStringLiteral("Your new ") + myType + QStringLiteral(" needs to be ") +
                                        QString::number(m_txtFolder->displayText().length()) +
                                        QStringLiteral(" characters long"));
}
