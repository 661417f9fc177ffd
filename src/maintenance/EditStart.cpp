/*
 * Notes the entry or text an editor shows and puts it back on request; Take has to come before
 * GiveBack, which compares against what was noted.
 */
#include "maintenance/EditStart.h"

#include <QComboBox>
#include <QLineEdit>

void EditStart::Take(QWidget *editor, bool edited)
{
    m_editor = editor;
    m_edited = edited;
    if (const auto *combo = qobject_cast<const QComboBox *>(editor)) {
        m_index = combo->currentIndex();
    } else if (const auto *line = qobject_cast<const QLineEdit *>(editor)) {
        m_text = line->text();
        m_modified = line->isModified();
    }
}

bool EditStart::GiveBack() const
{
    if (auto *combo = qobject_cast<QComboBox *>(m_editor.data())) {
        if (combo->currentIndex() == m_index)
            return false;
        combo->setCurrentIndex(m_index);
        return true;
    }
    // A destroyed editor leaves the QPointer null, so both casts fail and nothing is given back.
    auto *line = qobject_cast<QLineEdit *>(m_editor.data());
    if (!line || line->text() == m_text)
        return false;
    line->setText(m_text);
    // setText resets the modified flag, so the noted one is set again afterwards.
    line->setModified(m_modified);
    return true;
}
