#include "app/MainStatusBar.h"

#include "platform/ui/ImageList.h"

#include <QHBoxLayout>
#include <QLabel>

MainStatusBar::MainStatusBar(QWidget *parent) : QStatusBar(parent)
{
    setObjectName("sbrMain");
    setSizeGripEnabled(true);
    // Widths: the folder panel takes what is left; the others keep their size.
    const int minimumWidths[PanelCount] = {220, 90, 160, 240, 24};
    const char *tips[PanelCount] = {"Folder", "Number Selected", "Status/Action", "Map Link", "Connection"};
    for (int i = 0; i < PanelCount; ++i) {
        auto *box = new QWidget(this);
        box->setObjectName(QString("sbrMainPanel%1").arg(i + 1));
        box->setToolTip(tips[i]);
        box->setMinimumWidth(minimumWidths[i]);
        auto *layout = new QHBoxLayout(box);
        layout->setContentsMargins(4, 0, 4, 0);
        layout->setSpacing(4);
        m_panels[i].picture = new QLabel(box);
        m_panels[i].picture->setFixedSize(16, 16);
        m_panels[i].picture->hide();
        m_panels[i].text = new QLabel(box);
        layout->addWidget(m_panels[i].picture);
        layout->addWidget(m_panels[i].text, 1);
        if (i == 0)
            addWidget(box, 1);
        else
            addPermanentWidget(box);
    }
}

MainStatusBar::Panel *MainStatusBar::panel(int n)
{
    return (n >= 1 && n <= PanelCount) ? &m_panels[n - 1] : nullptr;
}

const MainStatusBar::Panel *MainStatusBar::panel(int n) const
{
    return (n >= 1 && n <= PanelCount) ? &m_panels[n - 1] : nullptr;
}

QString MainStatusBar::PanelText(int n) const
{
    const Panel *p = panel(n);
    return p ? p->text->text() : QString();
}

void MainStatusBar::SetPanelText(int n, const QString &text)
{
    if (Panel *p = panel(n))
        p->text->setText(text);
}

QString MainStatusBar::PanelPicture(int n) const
{
    const Panel *p = panel(n);
    return p ? p->key : QString();
}

void MainStatusBar::SetPanelPicture(int n, const QString &key)
{
    Panel *p = panel(n);
    if (!p)
        return;
    p->key = key;
    const QPixmap pm = ImageList::Picture(key);
    p->picture->setPixmap(pm);
    p->picture->setVisible(!pm.isNull());
}
