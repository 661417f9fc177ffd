#pragma once

#include "base/services/OutsideDataServices.h"
#include "outside/LinkedViewPages.h"
#include "outside/WebPage.h"

#include <memory>

class ParcelServices;
class TabControl;
class QWidget;
struct ProgramState;

// The outside-data service of the main window as far as the linked views and
// the web page go; what concerns the vendor plug-ins is handed on to the
// plug-in side's own service.
class LinkedViewsAndWebPage : public OutsideDataServices {
public:
    LinkedViewsAndWebPage(ProgramState &state, TabControl *tabs, QWidget *parentForm, ParcelServices *parcels,
                          std::unique_ptr<OutsideDataServices> plugIns);

    void SetupLinkedViewTabs() override;
    void UpdateLaunchURLTab(int pageIndex) override;
    QString LinkedViewParentField(int tabIndex) override;
    bool LinkedViewHasRecord(int tabIndex, const QString &value) override;
    QSet<QString> LinkedViewRecords(int tabIndex, const QStringList &values) override;
    void RefreshLinkedViewsExcept(int shownIndex) override;

    void SetupSwapTableTab() override;
    QString GatherTaskDocument(long taskId, int respondMethod) override;
    void SendTaskToVendors(const QString &document) override;

    WebPage &Web() { return m_web; }
    OutsideDataServices &PlugIns() { return *m_plugIns; }

private:
    ProgramState &m_state;
    LinkedViewPages m_pages;
    WebPage m_web;
    std::unique_ptr<OutsideDataServices> m_plugIns;
};
