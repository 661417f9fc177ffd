#pragma once

// What an editor of the controls view showed as the clerk began to edit it
// (a line's text, a list's entry), which Esc gives back.

#include <QPointer>
#include <QString>
#include <QWidget>

class EditStart {
public:
    // Notes what the editor shows now; edited: whether its field counted as
    // edited then.
    void Take(QWidget *editor, bool edited);
    void Forget() { m_editor = nullptr; }
    bool Holds(const QWidget *editor) const { return editor && editor == m_editor.data(); }
    bool Edited() const { return m_edited; }
    // Shows again what the editor showed; false where it shows that still.
    bool GiveBack() const;

private:
    QPointer<QWidget> m_editor;
    QString m_text;
    int m_index = -1;
    bool m_modified = false;
    bool m_edited = false;
};
