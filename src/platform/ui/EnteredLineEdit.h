#pragma once

// A line input that the clerk enters as a whole: entering it by a click or
// a tab selects its text, so that what is typed replaces what was shown (a
// click into an input already entered places the cursor); and Escape takes
// back what was typed since it was entered, the input showing again what it
// showed then. In a dialog Escape stays the dialog's (its Cancel), and a
// grid's cell editor leaves Escape to its grid, which cancels the edit.
// The program's date inputs are made of it, so that every one of them
// behaves alike.

#include <QLineEdit>
#include <QString>

class EnteredLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit EnteredLineEdit(QWidget *parent = nullptr);

    // Takes back what was typed since the input was entered; false when
    // nothing was typed.
    bool TakeBack();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    // The clerk enters the input: an input that keeps a value beside its
    // text notes it here.
    virtual void entered() {}
    // Shows again what the input showed when it was entered.
    virtual void takeBack();

private:
    QString m_enteredText;
    bool m_enteredModified = false;
    // Typed into since it was entered.
    bool m_typed = false;
    // Focus came by a click, whose press then selects the whole text.
    bool m_selectOnPress = false;
};
