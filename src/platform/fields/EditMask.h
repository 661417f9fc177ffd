#pragma once

// A field's edit mask, written in QLineEdit input-mask characters: the
// placeholders (A a N n X x 9 0 D d # H h B b, and @ &) stand for the value's
// characters, every other character is punctuation shown between them. ">"
// upper-cases and "<" lower-cases what follows, "!" ends that; "\" makes the
// next character punctuation; a trailing ";c" names the blank character of an
// input (a space without it). The stored value is the characters typed at
// the placeholders, without the punctuation; a place left blank before one
// typed keeps its place as a blank, so that the value shows again as typed.

#include <QString>

class EditMask {
public:
    // The mask without its ";c" blank-character part.
    static QString Shape(const QString &mask);
    // The blank character of an input with the mask.
    static QChar Blank(const QString &mask);
    // The value shown through the mask: the placeholders take the value's
    // characters in order. The text ends at the first placeholder for which
    // the value has no character left; characters left over after the mask
    // are appended. An empty value shows as the empty text.
    static QString Fill(const QString &value, const QString &mask);
    // The value of an input's full text (blanks included, as QLineEdit's
    // displayText gives it): the characters at the placeholders, without the
    // punctuation, a blank place before a typed one as a space, the blank
    // places after the last typed one left out ("(   ) 555-1234" gives
    // "   5551234", "(55 ) 1  -    " "55 1").
    static QString ValueOf(const QString &shown, const QString &mask);
    // The mask as a QLineEdit input mask, one place for each of ours, so that
    // an input's text reads through ValueOf: "@" becomes "X" and "&" "x" (any
    // character), and QLineEdit's own signs that are punctuation here ("[",
    // "]", "{", "}") are escaped. A ";" inside the mask, which QLineEdit
    // cannot show, is shown as the like-looking Greek question mark.
    static QString InputMask(const QString &mask);
    // An input's text with the punctuation as the mask writes it (undoes
    // InputMask's stand-in for ";").
    static QString FromInput(const QString &text);
};
