/*
 * Keeps a widget, a picture key and a passing flag for each panel, and turns panel numbers counted
 * from 1 into array places counted from 0. SetPassingPanelText and ClearPassingTexts both write
 * through SetPanelText, so the flag always belongs to the last text set. A number outside 1 to 5
 * changes nothing and reads as empty.
 */
#include "app/MainStatusBar.h"

#include "platform/ui/ImageList.h"
#include "platform/ui/StatusPanel.h"

MainStatusBar::MainStatusBar(QWidget *parent) : QStatusBar(parent)
{
    setObjectName("sbrMain");
    setSizeGripEnabled(true);
    // Widths: the folder panel takes what is left; the others keep their size.
    const int minimumWidths[PanelCount] = {220, 90, 160, 240, 24};
    const char *tips[PanelCount] = {"Folder", "Number Selected", "Status/Action", "Map Link", "Connection"};
    for (int i = 0; i < PanelCount; ++i) {
        auto *box = new StatusPanel(this);
        box->setObjectName(QString("sbrMainPanel%1").arg(i + 1));
        box->setToolTip(tips[i]);
        box->setMinimumWidth(minimumWidths[i]);
        m_panels[i].widget = box;
        if (i == 0)
            addWidget(box, 1);
        else
            addPermanentWidget(box);
    }
}

// Panel 5 is m_panels[4]; 0 and 6 give nullptr, so a number that comes from outside needs a test
// of the result.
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
    return p ? p->widget->Text() : QString();
}

void MainStatusBar::SetPanelText(int n, const QString &text)
{
    if (Panel *p = panel(n)) {
        p->widget->SetText(text);
        p->passing = false;
    }
}

void MainStatusBar::SetPassingPanelText(int n, const QString &text)
{
    // SetPanelText lowers the flag, so it can be raised only afterwards; an empty text leaves it
    // down.
    SetPanelText(n, text);
    if (Panel *p = panel(n))
        p->passing = !text.isEmpty();
}

void MainStatusBar::ClearPassingTexts()
{
    for (int n = 1; n <= PanelCount; ++n)
        if (panel(n)->passing)
            SetPanelText(n, QString());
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
    // The same key again costs no picture lookup; keys start empty, so a first empty key also ends
    // here.
    if (p->key == key)
        return;
    p->key = key;
    p->widget->SetPicture(ImageList::Picture(key));
}
