#include "platform/ui/QtPrompter.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {

QMessageBox::Icon boxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QWidget *activeParent()
{
    return QApplication::activeWindow();
}

} // namespace

void QtPrompter::showMessage(MessageIcon icon, const QString &caption, const QString &text)
{
    QMessageBox box(boxIcon(icon), caption, text, QMessageBox::Ok, activeParent());
    box.exec();
}

bool QtPrompter::askYesNo(const QString &caption, const QString &text, bool defaultYes)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, activeParent());
    box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

DialogResult QtPrompter::askYesNoCancel(const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::Question, caption, text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, activeParent());
    box.setDefaultButton(QMessageBox::Yes);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return DialogResult::Yes;
    case QMessageBox::No:
        return DialogResult::No;
    default:
        return DialogResult::Cancel;
    }
}

void QtPrompter::showErrorReport(const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, activeParent());
    box.setObjectName("ErrorReport");
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
}

void QtPrompter::showMessageModeless(MessageIcon icon, const QString &caption, const QString &text)
{
    showModeless(new QMessageBox(boxIcon(icon), caption, text, QMessageBox::Ok, activeParent()));
}

void QtPrompter::showErrorReportModeless(const QString &caption, const QString &text)
{
    auto *box = new QMessageBox(QMessageBox::Critical, caption, text, QMessageBox::Ok, activeParent());
    box->setObjectName("ErrorReport");
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    showModeless(box);
}

void QtPrompter::showModeless(QMessageBox *box)
{
    m_modeless.removeAll(QPointer<QMessageBox>());
    for (const QPointer<QMessageBox> &standing : m_modeless)
        if (standing->text() == box->text() && standing->windowTitle() == box->windowTitle()) {
            delete box;
            return;
        }
    if (m_modeless.size() >= MaxModeless) {
        delete box;
        return;
    }
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    m_modeless << box;
    box->show();
}

QString QtPrompter::askText(const QString &caption, const QString &label, const QString &initial, bool *ok)
{
    bool accepted = false;
    const QString text =
        QInputDialog::getText(activeParent(), caption, label, QLineEdit::Normal, initial, &accepted);
    if (ok)
        *ok = accepted;
    return accepted ? text : QString();
}

QString QtPrompter::openFileName(QWidget *parent, const QString &caption, const QString &dir,
                                 const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString QtPrompter::saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                 const QString &filter)
{
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

int QtPrompter::execDialog(QDialog *dialog)
{
    return dialog ? dialog->exec() : QDialog::Rejected;
}
