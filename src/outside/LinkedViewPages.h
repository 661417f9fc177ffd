#pragma once

#include <functional>

class QWidget;
class TabControl;
struct ProgramState;

// The linked views' pages: at start one LinkedView per LINKEDODBC entry with
// its own page, grid and label (the design page "LinkedViewTab0" serves the
// first), and on every selection change the counts on the pages not shown.
class LinkedViewPages {
public:
    LinkedViewPages(ProgramState &state, TabControl *tabs, QWidget *parentForm,
                    std::function<long()> currentParcelId);

    void SetupLinkedViewTabs();
    void RefreshInActiveLinkedViews(int activeIndex);

private:
    // The controls of view n inside the page widget: the container
    // "elastView", the grid "grdView" and the label "lblView", each with the
    // property "ControlIndex".
    struct Controls {
        QWidget *container = nullptr;
        class QTableView *grid = nullptr;
        class QLabel *label = nullptr;
        class QLabel *caption = nullptr;
    };
    Controls makeControls(QWidget *page, int n);
    int nextControlIndex() const;

    ProgramState &m_state;
    TabControl *m_tabs;
    QWidget *m_parentForm;
    std::function<long()> m_currentParcelId;
};
