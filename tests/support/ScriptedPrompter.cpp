#include "ScriptedPrompter.h"

void ScriptedPrompter::showMessageModeless(MessageIcon icon, const QString &caption, const QString &text)
{
    m_shown.append({Kind::Message, icon, caption, text, true});
}

void ScriptedPrompter::showErrorReportModeless(const QString &caption, const QString &text)
{
    m_shown.append({Kind::ErrorReport, MessageIcon::Critical, caption, text, true});
}

void ScriptedPrompter::record(const Shown &shown)
{
    m_shown.append(shown);
    if (whileShown) {
        // A copy: the handler may show further boxes.
        const Shown last = m_shown.last();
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

void ScriptedPrompter::showMessage(MessageIcon icon, const QString &caption, const QString &text)
{
    record({Kind::Message, icon, caption, text});
}

bool ScriptedPrompter::askYesNo(const QString &caption, const QString &text, bool)
{
    record({Kind::YesNo, MessageIcon::Question, caption, text});
    return m_yesNo.isEmpty() ? false : m_yesNo.dequeue();
}

DialogResult ScriptedPrompter::askYesNoCancel(const QString &caption, const QString &text)
{
    record({Kind::YesNoCancel, MessageIcon::Question, caption, text});
    return m_yesNoCancel.isEmpty() ? DialogResult::Cancel : m_yesNoCancel.dequeue();
}

void ScriptedPrompter::showErrorReport(const QString &caption, const QString &text)
{
    record({Kind::ErrorReport, MessageIcon::Critical, caption, text});
}

QString ScriptedPrompter::askText(const QString &caption, const QString &label, const QString &, bool *ok)
{
    record({Kind::Text, MessageIcon::Question, caption, label});
    const auto answer = m_texts.isEmpty() ? qMakePair(QString(), false) : m_texts.dequeue();
    if (ok)
        *ok = answer.second;
    return answer.first;
}

QString ScriptedPrompter::openFileName(QWidget *, const QString &caption, const QString &dir, const QString &)
{
    m_fileDirs.append(dir);
    record({Kind::OpenFile, MessageIcon::Question, caption, QString()});
    return m_files.isEmpty() ? QString() : m_files.dequeue();
}

QString ScriptedPrompter::saveFileName(QWidget *, const QString &caption, const QString &dir, const QString &)
{
    m_fileDirs.append(dir);
    record({Kind::SaveFile, MessageIcon::Question, caption, QString()});
    return m_files.isEmpty() ? QString() : m_files.dequeue();
}

int ScriptedPrompter::execDialog(QDialog *dialog)
{
    record({Kind::Dialog, MessageIcon::Information, dialog ? dialog->windowTitle() : QString(),
            dialog ? dialog->objectName() : QString()});
    if (m_dialogs.isEmpty())
        return QDialog::Rejected;
    return m_dialogs.dequeue()(dialog);
}
