/*
 * Each modal box goes through record(), which logs it, notes the pointer it stood under and runs
 * the test's whileShown. Only then is its answer dequeued, so a handler can still plan the answer
 * to the box it is looking at. Modeless boxes are appended directly: they run no handler and are
 * not held against the test when this object is destroyed.
 */
#include "ScriptedPrompter.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Override cursors belong to the GUI application and its thread, so with no application, a plain
// QCoreApplication or a call from another thread the result is empty, as it is when no override is
// set.
std::optional<Qt::CursorShape> programPointer()
{
    const QCoreApplication *app = QCoreApplication::instance();
    if (!qobject_cast<const QGuiApplication *>(app) || QThread::currentThread() != app->thread())
        return std::nullopt;
    const QCursor *pointer = QGuiApplication::overrideCursor();
    return pointer ? std::optional(pointer->shape()) : std::nullopt;
}

} // namespace

ScriptedPrompter::~ScriptedPrompter()
{
    // A box that waits for the clerk shows the ordinary pointer, never the
    // hourglass of the command that showed it.
    for (const Shown &box : m_underPointer)
        ADD_FAILURE() << "a box waited for the clerk under the pointer " << int(*box.pointer) << ": "
                      << box.text.left(200).toStdString();
}

void ScriptedPrompter::doShowMessageModeless(MessageIcon icon, const QString &caption, const QString &text)
{
    m_shown.append({Kind::Message, icon, caption, text, true, programPointer()});
}

void ScriptedPrompter::doShowErrorReportModeless(const QString &caption, const QString &text)
{
    m_shown.append({Kind::ErrorReport, MessageIcon::Critical, caption, text, true, programPointer()});
}

void ScriptedPrompter::record(const Shown &shown)
{
    m_shown.append(shown);
    // Read before whileShown runs, since the handler may change the cursor.
    m_shown.last().pointer = programPointer();
    if (m_shown.last().pointer)
        m_underPointer.append(m_shown.last());
    if (whileShown) {
        // A copy: the handler may show further boxes.
        const Shown last = m_shown.last();
        // A box shown from inside the handler comes back through here and takes its answer first:
        // with yes then no planned, the inner question gets yes and the outer one no.
        whileShown(last);
    }
}

QStringList ScriptedPrompter::texts() const
{
    QStringList out;
    for (const Shown &s : m_shown)
        out << s.text;
    return out;
}

QStringList ScriptedPrompter::textsOf(Kind kind) const
{
    QStringList out;
    for (const Shown &s : m_shown)
        if (s.kind == kind)
            out << s.text;
    return out;
}

void ScriptedPrompter::doShowMessage(MessageIcon icon, const QString &caption, const QString &text)
{
    record({Kind::Message, icon, caption, text});
}

bool ScriptedPrompter::doAskYesNo(const QString &caption, const QString &text, bool)
{
    record({Kind::YesNo, MessageIcon::Question, caption, text});
    // The caller's default is ignored: unplanned, the answer is No even when it passes true.
    return m_yesNo.isEmpty() ? false : m_yesNo.dequeue();
}

DialogResult ScriptedPrompter::doAskYesNoCancel(const QString &caption, const QString &text)
{
    record({Kind::YesNoCancel, MessageIcon::Question, caption, text});
    return m_yesNoCancel.isEmpty() ? DialogResult::Cancel : m_yesNoCancel.dequeue();
}

DialogResult ScriptedPrompter::doAskSaveDiscardCancel(const QString &caption, const QString &text)
{
    record({Kind::SaveDiscardCancel, MessageIcon::Question, caption, text});
    return m_saveDiscardCancel.isEmpty() ? DialogResult::No : m_saveDiscardCancel.dequeue();
}

void ScriptedPrompter::doShowErrorReport(const QString &caption, const QString &text)
{
    record({Kind::ErrorReport, MessageIcon::Critical, caption, text});
}

QString ScriptedPrompter::doAskText(const QString &caption, const QString &label, const QString &, bool *ok)
{
    record({Kind::Text, MessageIcon::Question, caption, label});
    // Unplanned, this acts as a cancelled entry: empty text and ok false. A text planned with ok
    // false is still returned.
    const auto answer = m_texts.isEmpty() ? qMakePair(QString(), false) : m_texts.dequeue();
    if (ok)
        *ok = answer.second;
    return answer.first;
}

QString ScriptedPrompter::doOpenFileName(QWidget *, const QString &caption, const QString &dir,
                                         const QString &)
{
    // Noted before record(), so that whileShown already finds this folder in fileDirs().
    m_fileDirs.append(dir);
    record({Kind::OpenFile, MessageIcon::Question, caption, QString()});
    return m_files.isEmpty() ? QString() : m_files.dequeue();
}

QString ScriptedPrompter::doSaveFileName(QWidget *, const QString &caption, const QString &dir,
                                         const QString &)
{
    m_fileDirs.append(dir);
    record({Kind::SaveFile, MessageIcon::Question, caption, QString()});
    // Open and save choosers draw on one queue, so paths must be planned in the order the choosers
    // appear, whichever kind they are.
    return m_files.isEmpty() ? QString() : m_files.dequeue();
}

int ScriptedPrompter::doExecDialog(QDialog *dialog)
{
    // The window title is recorded as the caption and the object name as the text; a null dialog
    // leaves both empty.
    record({Kind::Dialog, MessageIcon::Information, dialog ? dialog->windowTitle() : QString(),
            dialog ? dialog->objectName() : QString()});
    if (m_dialogs.isEmpty())
        return QDialog::Rejected;
    // The handler leaves the queue before it runs, so a dialog opened inside it takes the next
    // one.
    return m_dialogs.dequeue()(dialog);
}
