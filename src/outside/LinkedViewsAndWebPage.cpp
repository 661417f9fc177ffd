/*
 * Passes linked view and web page calls on to the two members that do the work, and answers
 * questions about the view on a given tab. Those questions go through tabObjects in the program
 * state, the list that the linked view setup fills.
 */
#include "outside/LinkedViewsAndWebPage.h"

#include "base/state/ProgramState.h"
#include "base/services/ParcelServices.h"
#include "outside/clsLinkedView.h"

// The lambdas ask the parcel service when they are called, so they follow the current selection.
// They hold a plain pointer that is not owned here, so the service must outlive their last call. A
// null pointer is allowed and gives parcel id 0, no ids and 0 rows.
LinkedViewsAndWebPage::LinkedViewsAndWebPage(ProgramState &state, TabControl *tabs, QWidget *parentForm,
                                             ParcelServices *parcels)
    : m_state(state),
      m_pages(state, tabs, parentForm, [parcels] { return parcels ? parcels->CurrentParcelId() : 0L; }),
      m_web(
          state, tabs,
          [parcels] {
              QStringList ids;
              if (parcels)
                  for (const SelectedParcel &p : parcels->SelectedParcels())
                      ids << p.id;
              return ids;
          },
          [parcels] { return parcels ? parcels->GridRowCount() : 0; })
{
}

void LinkedViewsAndWebPage::SetupLinkedViewTabs()
{
    m_pages.SetupLinkedViewTabs();
}

void LinkedViewsAndWebPage::UpdateLaunchURLTab(int pageIndex)
{
    m_web.UpdateLaunchURLTab(pageIndex);
}

QString LinkedViewsAndWebPage::LinkedViewParentField(int tabIndex)
{
    // A tab without a linked view gives null, which becomes an empty name here, false or an empty
    // set in the two methods below.
    clsLinkedView *view = clsLinkedView::AtTab(m_state.tabObjects, tabIndex);
    return view ? view->ParentField() : QString();
}

bool LinkedViewsAndWebPage::LinkedViewHasRecord(int tabIndex, const QString &value)
{
    clsLinkedView *view = clsLinkedView::AtTab(m_state.tabObjects, tabIndex);
    return view && view->HasRelatedRecord(value);
}

QSet<QString> LinkedViewsAndWebPage::LinkedViewRecords(int tabIndex, const QStringList &values)
{
    clsLinkedView *view = clsLinkedView::AtTab(m_state.tabObjects, tabIndex);
    return view ? view->RelatedValues(values) : QSet<QString>();
}

void LinkedViewsAndWebPage::RefreshLinkedViewsExcept(int shownIndex)
{
    m_pages.RefreshInActiveLinkedViews(shownIndex);
}
