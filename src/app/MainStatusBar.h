#pragma once

#include <QStatusBar>
#include <QString>

class QLabel;

// The main window's status bar "sbrMain" with its five panels, counted from 1:
// 1 the open folder and its parcel count, 2 the number of selected parcels,
// 3 the status of a running command, 4 the map link's operation texts,
// 5 the connection picture.
class MainStatusBar : public QStatusBar {
    Q_OBJECT
public:
    static constexpr int PanelCount = 5;

    explicit MainStatusBar(QWidget *parent = nullptr);

    QString PanelText(int panel) const;
    void SetPanelText(int panel, const QString &text);
    // The picture key shown in the panel; empty when none.
    QString PanelPicture(int panel) const;
    void SetPanelPicture(int panel, const QString &key);

private:
    struct Panel {
        QLabel *picture = nullptr;
        QLabel *text = nullptr;
        QString key;
    };
    Panel *panel(int n);
    const Panel *panel(int n) const;

    Panel m_panels[PanelCount];
};
