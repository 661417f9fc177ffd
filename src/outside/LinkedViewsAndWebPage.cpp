#include "outside/LinkedViewsAndWebPage.h"

#include "base/ProgramState.h"
#include "base/services/ParcelServices.h"
#include "outside/clsLinkedView.h"

LinkedViewsAndWebPage::LinkedViewsAndWebPage(ProgramState &state, TabControl *tabs, QWidget *parentForm,
                                             ParcelServices *parcels,
                                             std::unique_ptr<OutsideDataServices> plugIns)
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
          [parcels] { return parcels ? parcels->GridRowCount() : 0; }),
      m_plugIns(std::move(plugIns))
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

void LinkedViewsAndWebPage::SetupSwapTableTab()
{
    m_plugIns->SetupSwapTableTab();
}

QString LinkedViewsAndWebPage::GatherTaskDocument(long taskId, int respondMethod)
{
    return m_plugIns->GatherTaskDocument(taskId, respondMethod);
}

void LinkedViewsAndWebPage::SendTaskToVendors(const QString &document)
{
    m_plugIns->SendTaskToVendors(document);
}
