/*
 * Answers linked-view queries by finding the view by its tab index in the shared program state at
 * the time of the call, so tabs a test adds or removes later are taken into account. The state is
 * held by reference and must outlive this object. Where no linked view is found, the answer is an
 * empty text, false or an empty set.
 */
#pragma once

#include "base/state/ProgramState.h"
#include "base/services/LinkedViewServices.h"
#include "outside/clsLinkedView.h"

// For tests of the plug-in side: the linked-view calls answered from the
// linked views among the program's tab objects, with no pages of its own.
class OutsideDataStandIn : public LinkedViewServices {
public:
    explicit OutsideDataStandIn(ProgramState &state) : m_state(state) {}

    void SetupLinkedViewTabs() override {}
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
        // An object that is no linked view casts to null and is passed over. With linked views at
        // tabs 1, 2 and 3 and shownIndex 2, tabs 1 and 3 are refreshed.
        for (const auto &object : m_state.tabObjects)
            if (auto *view = dynamic_cast<clsLinkedView *>(object.get());
                view && view->TabIndex() != shownIndex)
                view->RefreshDatasource();
    }

private:
    ProgramState &m_state;
};
