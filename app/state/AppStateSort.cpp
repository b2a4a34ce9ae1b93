#include "app/fullview/FullViewController.h"
#include "app/state/AppState.h"
#include "app/tabs/TabContext.h"

namespace vantrel {

void AppState::setSort(kestrum::SortKey key, std::optional<kestrum::SortOrder> order,
                       const std::shared_ptr<TabContext>& tab)
{
    if (!tab)
        return;
    if (tab->isCustomOrderActive()) {
        tab->setIsCustomOrderActive(false);
        tab->applyProjection();
    }
    kestrum::CullableQuery query = tab->cullableQuery();
    query.sort.key = key;
    tab->setCullableQuery(query.filter, query.sort, query.narrowingRefs);
    if (order) {
        query.sort.order = *order;
        tab->setCullableQuery(query.filter, query.sort, query.narrowingRefs);
    }
    tab->updateQuery(tr("Loading metadata for sorting"), true);
}

void AppState::toggleSortOrder(const std::shared_ptr<TabContext>& tab)
{
    if (!tab)
        return;
    kestrum::CullableQuery query = tab->cullableQuery();
    query.sort.order = query.sort.order == kestrum::SortOrder::ascending ? kestrum::SortOrder::descending
                                                                         : kestrum::SortOrder::ascending;
    tab->setCullableQuery(query.filter, query.sort, query.narrowingRefs);
    tab->updateQuery(tr("Loading metadata for sorting"), true);
}

AppState::ApplyHandler AppState::activeIPTCApplyHandler() const
{
    return fullViewController_->isPresented() ? fullViewIPTCApplyHandler_ : iptcApplyHandler_;
}

} // namespace vantrel
