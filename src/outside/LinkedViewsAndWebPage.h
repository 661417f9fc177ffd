#pragma once

#include "base/services/LinkedViewServices.h"
#include "outside/LinkedViewPages.h"
#include "outside/WebPage.h"

#include <memory>

class ParcelServices;
class TabControl;
class QWidget;
struct ProgramState;

// The linked views and the web page. The vendor plug-in side's service
// (OutsideDataService) hands their calls on to this object; the plug-in
// calls are that service's own and never reach here.
class LinkedViewsAndWebPage : public LinkedViewServices {
public:
    LinkedViewsAndWebPage(ProgramState &state, TabControl *tabs, QWidget *parentForm,
                          ParcelServices *parcels);

    void SetupLinkedViewTabs() override;
    void UpdateLaunchURLTab(int pageIndex) override;
    QString LinkedViewParentField(int tabIndex) override;
    bool LinkedViewHasRecord(int tabIndex, const QString &value) override;
    QSet<QString> LinkedViewRecords(int tabIndex, const QStringList &values) override;
    void RefreshLinkedViewsExcept(int shownIndex) override;

    WebPage &Web() { return m_web; }

private:
    ProgramState &m_state;
    LinkedViewPages m_pages;
    WebPage m_web;
};
