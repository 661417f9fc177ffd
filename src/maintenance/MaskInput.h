#pragma once

// The masked input of the controls view: a line that shows its value through
// the field's edit mask (EditMask) and gives the value back without the
// mask's punctuation. A field that allows Null shows "<Null>" while it holds
// no value and has no focus; the mask's blanks appear when the clerk enters
// it. A parcel number whose stored form holds the punctuation keeps it.

#include <QLineEdit>

class MaskInput : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskInput(QWidget *parent = nullptr);

    // The mask and whether the field allows Null; `keepsPunctuation` makes
    // Value give the text as shown, punctuation and all.
    void SetMask(const QString &mask, bool allowsNull, bool keepsPunctuation = false);
    // Shows the value through the mask; the empty text shows no value.
    void SetValue(const QString &value);
    // The characters typed at the mask's places; empty for no value.
    QString Value() const;
    // The value of a line with the mask: the characters at its places, or
    // the text as shown (literals and all) when it keeps the punctuation.
    static QString ValueOf(const QLineEdit &line, const QString &mask, bool keepsPunctuation);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // "<Null>" in place of the mask's blanks while nothing is typed.
    void showNullWhenEmpty();

    QString m_mask;
    bool m_allowsNull = false;
    bool m_keepsPunctuation = false;
};
