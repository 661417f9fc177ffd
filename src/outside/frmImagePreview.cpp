/*
 * Builds a resizable dialog whose single label fills it and scales whatever picture SetPicture
 * hands over.
 */
#include "outside/frmImagePreview.h"

#include "platform/ui/Twips.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

frmImagePreview::frmImagePreview(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmImagePreview"));
    setWindowTitle(QStringLiteral("Image Preview"));
    setSizeGripEnabled(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_imageBox = new QLabel(this);
    m_imageBox->setObjectName(QStringLiteral("ImageBox"));
    m_imageBox->setScaledContents(true);
    // An explicit minimum overrides the label's size hint, which follows the pixmap, so the window
    // can shrink below the picture's own size.
    m_imageBox->setMinimumSize(1, 1);
    layout->addWidget(m_imageBox);
    resize(Twips::ToPixelsX(7095), Twips::ToPixelsY(4725));
}

void frmImagePreview::SetPicture(const QImage &picture)
{
    m_imageBox->setPixmap(QPixmap::fromImage(picture));
}
