#include "Kestrum/query/FilterConfig.h"
#include "Kestrum/query/FilterPredicate.h"
#include "app/state/AppState.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"

namespace vantrel {

void AppState::applyToolbarFilter(const std::shared_ptr<TabContext>& tab, kestrum::FilterConfig filter)
{
    const kestrum::CullableQuery& query = tab->cullableQuery();
    tab->setCullableQuery(std::move(filter), query.sort, query.narrowingRefs);
    tab->updateQuery(tr("Loading required metadata"), false);
}

bool AppState::toggleToolbarFilter(const kestrum::FilterPredicate& predicate, const QString& tag)
{
    const std::shared_ptr<TabContext> tab = tabManager_->currentTab();
    if (!tab || !tab->mediaSession())
        return false;
    kestrum::FilterConfig filter = tab->cullableQuery().filter;
    const std::optional<kestrum::FilterGroup> group = filter.groupWithTag(tag);
    const std::vector<kestrum::FilterPredicate> alone{predicate};
    if (group && group->predicates == alone)
        filter.removeGroupsWithTag(tag);
    else
        filter.setPredicates(alone, tag);
    applyToolbarFilter(tab, std::move(filter));
    return true;
}

bool AppState::clearToolbarFilterGroup(const QString& tag)
{
    const std::shared_ptr<TabContext> tab = tabManager_->currentTab();
    if (!tab)
        return false;
    kestrum::FilterConfig filter = tab->cullableQuery().filter;
    if (!filter.groupWithTag(tag))
        return false;
    filter.removeGroupsWithTag(tag);
    applyToolbarFilter(tab, std::move(filter));
    return true;
}

bool AppState::clearRatingFilter()
{
    const std::shared_ptr<TabContext> tab = tabManager_->currentTab();
    if (!tab)
        return false;
    kestrum::FilterConfig filter = tab->cullableQuery().filter;
    bool changed = false;
    if (filter.groupWithTag(toolbarRatingTag)) {
        filter.removeGroupsWithTag(toolbarRatingTag);
        changed = true;
    }
    const auto flagGroup = filter.groupWithTag(toolbarFlagTag);
    if (flagGroup &&
        flagGroup->predicates == std::vector<kestrum::FilterPredicate>{kestrum::FilterPredicate::rejected()}) {
        filter.removeGroupsWithTag(toolbarFlagTag);
        changed = true;
    }
    if (!changed)
        return false;
    applyToolbarFilter(tab, std::move(filter));
    return true;
}

bool AppState::clearAllFilters()
{
    const std::shared_ptr<TabContext> tab = tabManager_->currentTab();
    if (!tab || tab->cullableQuery().filter.isEmpty())
        return false;
    applyToolbarFilter(tab, kestrum::FilterConfig{});
    return true;
}

} // namespace vantrel
