#pragma once

#include <QStatusBar>
#include <QString>

class StatusPanel;

// The main window's status bar "sbrMain" with its five panels, counted from 1:
// 1 the open folder and its parcel count, 2 the number of selected parcels,
// 3 the status of a running command, 4 the map link's operation texts,
// 5 the connection picture. A new text or picture repaints its panel alone;
// the panels keep their size unless a text needs more room than any before.
// A passing text (what a command came to) stands until ClearPassingTexts,
// which the selection hub calls as it clears panel 3; any other text stays
// until it is replaced.
class MainStatusBar : public QStatusBar {
    Q_OBJECT
public:
    static constexpr int PanelCount = 5;

    explicit MainStatusBar(QWidget *parent = nullptr);

    QString PanelText(int panel) const;
    void SetPanelText(int panel, const QString &text);
    void SetPassingPanelText(int panel, const QString &text);
    void ClearPassingTexts();
    // The picture key shown in the panel; empty when none.
    QString PanelPicture(int panel) const;
    void SetPanelPicture(int panel, const QString &key);

private:
    struct Panel {
        StatusPanel *widget = nullptr;
        QString key;
        bool passing = false;
    };
    Panel *panel(int n);
    const Panel *panel(int n) const;

    Panel m_panels[PanelCount];
};
