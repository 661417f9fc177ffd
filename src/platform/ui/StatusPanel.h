#pragma once

// One panel of a status bar: a picture (optional) and a line of text, painted
// by the panel itself. Its size does not follow every new text: it is wide
// enough for its minimum width and for the widest contents it has shown, so
// a text that fits only repaints the panel and moves nothing around it; a
// text wider than any before widens the panel once.

#include <QPixmap>
#include <QString>
#include <QWidget>

class StatusPanel : public QWidget {
    Q_OBJECT
public:
    explicit StatusPanel(QWidget *parent = nullptr);

    QString Text() const { return m_text; }
    void SetText(const QString &text);
    // A null picture shows none.
    void SetPicture(const QPixmap &picture);
    bool HasPicture() const { return !m_picture.isNull(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The width the picture and the text need, margins included.
    int neededWidth() const;
    // Widens the panel when what it shows needs more room than ever before.
    void fit();

    QString m_text;
    QPixmap m_picture;
    int m_width = 0; // the widest content so far
};
