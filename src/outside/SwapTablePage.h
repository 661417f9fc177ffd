#pragma once

// The controls of the vendor plug-in's page ("SwapTableTab"): the log
// "lvwPlugIn" (two columns, text and status) filling the page, and below it
// "cmdPlugInInfo", "cboPlugInRangeType", "tdbmPlugInRangeLow",
// "tdbmPlugInRangeHigh", "cmdPlugInStartIO", "cmdPlugInToggleIO",
// "cmdPlugInSave" and "cmdPlugInClear", all inside "elastPlugIn". Each
// control only raises its page event (1 clear, 2 info, 3 save, 4 range type,
// 5 start, 6 toggle) with the page's index; the list raises 4 whenever its
// selection is set, by the user or by the program.

#include <QComboBox>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QTreeWidget>

#include <functional>

class SwapTablePage : public QObject {
public:
    enum Event {
        ClearBtnClick = 1,
        InfoBtnClick,
        SaveBtnClick,
        RangeTypeCboClick,
        StartIOBtnClick,
        ToggleIOBtnClick
    };
    using Raise = std::function<void(int event, int index)>;

    // Builds the controls into the page; index is the controls' element index.
    SwapTablePage(QWidget *page, int index, Raise raise);

    QWidget *elastPlugIn() const { return m_elastic; }
    QTreeWidget *lvwPlugIn() const { return m_log; }
    QPushButton *cmdPlugInInfo() const { return m_info; }
    QComboBox *cboPlugInRangeType() const { return m_rangeType; }
    QLineEdit *tdbmPlugInRangeLow() const { return m_low; }
    QLineEdit *tdbmPlugInRangeHigh() const { return m_high; }
    QPushButton *cmdPlugInStartIO() const { return m_startIO; }
    QPushButton *cmdPlugInToggleIO() const { return m_toggleIO; }
    QPushButton *cmdPlugInSave() const { return m_save; }
    QPushButton *cmdPlugInClear() const { return m_clear; }
    int Index() const { return m_index; }

    // Widens the range boxes to show a whole parcel number of that length.
    void FitRangeToPin(int pinLength);

    // Fits the log's first column to the page: the page's width less the
    // status column and 60 twips, never below 2610 twips.
    void ResizePlugInChildren();
    static int FirstColumnTwips(double pageTwips, double statusTwips);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_elastic;
    QTreeWidget *m_log;
    QPushButton *m_info, *m_startIO, *m_toggleIO, *m_save, *m_clear;
    QComboBox *m_rangeType;
    QLineEdit *m_low, *m_high;
    int m_index;
};
