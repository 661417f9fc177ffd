/*
 * Shows messages, questions and file dialogs as real Qt windows and turns their results into the
 * values the base class promises. Boxes that wait live on the stack and run in exec(), so such a
 * call returns only after the clerk has answered. Modeless boxes are made on the heap and pass
 * through showModeless(), which drops repeats, limits their number and leaves Qt to delete each
 * one when it closes. The save dialog takes its default extension from the chosen filter.
 */
#include "platform/ui/QtPrompter.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QRegularExpression>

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
    // Reached only with a value outside the enumeration, as each enumerator returns above; the box
    // then has no icon.
    return QMessageBox::NoIcon;
}

// Null when none of the program's windows is active; a box then stands as a window without a
// parent.
QWidget *activeParent()
{
    return QApplication::activeWindow();
}

} // namespace

void QtPrompter::doShowMessage(MessageIcon icon, const QString &caption, const QString &text)
{
    QMessageBox box(boxIcon(icon), caption, text, QMessageBox::Ok, activeParent());
    box.exec();
}

bool QtPrompter::doAskYesNo(const QString &caption, const QString &text, bool defaultYes)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, activeParent());
    box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
    // Only Yes gives true. Escape or closing the window counts as No, even when Yes is the default
    // button.
    return box.exec() == QMessageBox::Yes;
}

DialogResult QtPrompter::doAskYesNoCancel(const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::Question, caption, text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, activeParent());
    box.setDefaultButton(QMessageBox::Yes);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return DialogResult::Yes;
    case QMessageBox::No:
        return DialogResult::No;
    // Cancel and a box closed with Escape both end here, so dismissing the question is never taken
    // for a No.
    default:
        return DialogResult::Cancel;
    }
}

DialogResult QtPrompter::doAskSaveDiscardCancel(const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::Question, caption, text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, activeParent());
    box.setDefaultButton(QMessageBox::Save);
    // Escape and the window's close button count as Cancel, so unsaved work is given up only by
    // pressing Discard.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save:
        return DialogResult::Yes;
    case QMessageBox::Discard:
        return DialogResult::No;
    default:
        return DialogResult::Cancel;
    }
}

void QtPrompter::doShowErrorReport(const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, activeParent());
    box.setObjectName("ErrorReport");
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
}

void QtPrompter::doShowMessageModeless(MessageIcon icon, const QString &caption, const QString &text)
{
    showModeless(new QMessageBox(boxIcon(icon), caption, text, QMessageBox::Ok, activeParent()));
}

void QtPrompter::doShowErrorReportModeless(const QString &caption, const QString &text)
{
    auto *box = new QMessageBox(QMessageBox::Critical, caption, text, QMessageBox::Ok, activeParent());
    box->setObjectName("ErrorReport");
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    showModeless(box);
}

// Takes over the box: it is either shown, and deleted by Qt once closed, or deleted here at once.
// The caller must not use the pointer afterwards.
void QtPrompter::showModeless(QMessageBox *box)
{
    // Boxes already deleted have left null pointers behind. They go first, because the loop below
    // uses each entry unchecked and the limit must not count them.
    m_modeless.removeAll(QPointer<QMessageBox>());
    for (const QPointer<QMessageBox> &standing : m_modeless)
        if (standing->text() == box->text() && standing->windowTitle() == box->windowTitle()) {
            delete box;
            return;
        }
    // With ten boxes standing, an eleventh is dropped; it is not kept for later.
    if (m_modeless.size() >= MaxModeless) {
        delete box;
        return;
    }
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Set before show(), since a change of modality has no effect on a window that is already
    // visible.
    box->setModal(false);
    m_modeless << box;
    box->show();
}

QString QtPrompter::doAskText(const QString &caption, const QString &label, const QString &initial, bool *ok)
{
    // A flag of its own, because the caller may pass a null ok while the returned text still
    // depends on the answer.
    bool accepted = false;
    const QString text =
        QInputDialog::getText(activeParent(), caption, label, QLineEdit::Normal, initial, &accepted);
    if (ok)
        *ok = accepted;
    return accepted ? text : QString();
}

QString QtPrompter::StartFolder(const QString &dir)
{
    return dir.isEmpty() ? QDir::homePath() : dir;
}

QString QtPrompter::DefaultSuffix(const QString &filter)
{
    // "PDF (*.pdf)": the patterns stand between the parentheses, or make up
    // the whole filter without them.
    static const QRegularExpression patterns(QStringLiteral("\\(([^()]*)\\)\\s*$"));
    // The match is tied to the end of the filter, so the last parentheses count: "Logs (old)
    // (*.txt *.log)" yields "*.txt *.log", and the first pattern is "*.txt".
    const QRegularExpressionMatch match = patterns.match(filter);
    const QString first =
        (match.hasMatch() ? match.captured(1) : filter).split(u' ', Qt::SkipEmptyParts).value(0);
    static const QRegularExpression extension(QStringLiteral("^\\*\\.([^*?\\[\\]]+)$"));
    // Only a literal extension after "*." passes: "*.tar.gz" gives "tar.gz", while "*.*" and
    // "*.[ch]" do not match and give an empty suffix.
    const QRegularExpressionMatch suffix = extension.match(first);
    return suffix.hasMatch() ? suffix.captured(1) : QString();
}

QString QtPrompter::doOpenFileName(QWidget *parent, const QString &caption, const QString &dir,
                                   const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, StartFolder(dir), filter);
}

QString QtPrompter::doSaveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                   const QString &filter)
{
    // A name typed without an extension gets the chosen type's, and the
    // dialog asks before it replaces a file of that full name.
    QFileDialog dialog(parent, caption, StartFolder(dir), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Set for the filter the dialog opens with, and again below whenever another is chosen;
    // otherwise a name would get the extension of a type no longer selected.
    dialog.setDefaultSuffix(DefaultSuffix(dialog.selectedNameFilter()));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString &chosen) { dialog.setDefaultSuffix(DefaultSuffix(chosen)); });
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

int QtPrompter::doExecDialog(QDialog *dialog)
{
    // A null dialog gives the same result as one the clerk cancelled.
    return dialog ? dialog->exec() : QDialog::Rejected;
}
