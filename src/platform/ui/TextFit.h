#pragma once

// Sizes from content: controls placed by fixed measures (twips laid out for
// another font) are widened so that their texts show whole in the font they
// are drawn with.

class QLineEdit;
class QWidget;

class TextFit {
public:
    // The width a text box needs to show that many digits whole.
    static int DigitsWidth(const QLineEdit &box, int digits);
    // Widens a control placed by hand to its own size hint when it is
    // narrower. A right-aligned label grows to the left (as far as its
    // parent's edge), everything else to the right. Returns the pixels added.
    static int Widen(QWidget &control);
    // Widens a control of fixed width (in a layout) to its size hint.
    static void WidenFixed(QWidget &control);
};
