#pragma once

#include "base/ProgramState.h"
#include "base/services/OutsideDataServices.h"
#include "outside/clsLinkedView.h"

// Stands in for the linked views and the web page until they are built: no
// linked view of its own; the linked views put among the program's tab
// objects are answered already. The vendor plug-in side is
// OutsideDataService's, which passes the linked-view calls on to this object.
class OutsideDataStandIn : public OutsideDataServices {
public:
    explicit OutsideDataStandIn(ProgramState &state) : m_state(state) {}

    void SetupLinkedViewTabs() override {}
    void SetupSwapTableTab() override {}
    void UpdateLaunchURLTab(int) override {}

    QString LinkedViewParentField(int tabIndex) override
    {
        clsLinkedView *view = clsLinkedView::AtTab(m_state.tabObjects, tabIndex);
        return view ? view->ParentField() : QString();
    }
    bool LinkedViewHasRecord(int tabIndex, const QString &value) override
    {
        clsLinkedView *view = clsLinkedView::AtTab(m_state.tabObjects, tabIndex);
        return view && view->HasRelatedRecord(value);
    }
    QSet<QString> LinkedViewRecords(int tabIndex, const QStringList &values) override
    {
        clsLinkedView *view = clsLinkedView::AtTab(m_state.tabObjects, tabIndex);
        return view ? view->RelatedValues(values) : QSet<QString>();
    }
    void RefreshLinkedViewsExcept(int shownIndex) override
    {
        for (const auto &object : m_state.tabObjects)
            if (auto *view = dynamic_cast<clsLinkedView *>(object.get());
                view && view->TabIndex() != shownIndex)
                view->RefreshDatasource();
    }

private:
    ProgramState &m_state;
};
