#pragma once

// The row heading of a record grid (its numbers down the left side). Qt
// measures the first and the last hundred headings whenever the rows
// change; in a font whose digits are all as wide, a row number measures as
// any other of as many digits, so one of each length is measured and a
// folder of ten thousand rows does not lay out two hundred texts on every
// filling. Any other heading (a text, a picture, a font or size of its own,
// digits of differing widths) is measured as Qt measures it.

#include <QHeaderView>
#include <QList>
#include <QSize>

class RowNumberHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit RowNumberHeader(QWidget *parent = nullptr);

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
    void changeEvent(QEvent *event) override;

private:
    // True when the bold font Qt measures headings in gives every digit
    // the same advance.
    bool evenDigits() const;

    mutable int m_evenDigits = -1;       // unknown until asked
    mutable QList<QSize> m_sizeOfLength; // by the number of digits; empty when not measured yet
};
