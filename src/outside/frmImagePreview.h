#pragma once

#include <QDialog>
#include <QImage>

class QLabel;

// "Image Preview": a linked view's picture stretched over the whole window,
// which the user may resize.
class frmImagePreview : public QDialog {
    Q_OBJECT
public:
    explicit frmImagePreview(QWidget *parent = nullptr);

    void SetPicture(const QImage &picture);
    QLabel *ImageBox() const { return m_imageBox; }

private:
    QLabel *m_imageBox;
};
