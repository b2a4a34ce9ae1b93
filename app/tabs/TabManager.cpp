#include "app/tabs/TabManager.h"

#include "app/tabs/TabContext.h"

#include <QPointer>

#include <algorithm>

namespace vantrel {

TabManager::TabManager(std::vector<std::shared_ptr<TabContext>> tabs, QObject* parent)
    : QObject(parent), tabs_(std::move(tabs))
{
    if (tabs_.empty())
        tabs_.push_back(TabContext::create());
    selectedTabID_ = tabs_.front()->id();
}

TabManager::~TabManager() = default;

void TabManager::setSelectedTabID(std::optional<QUuid> tabID)
{
    if (tabID == selectedTabID_)
        return;
    selectedTabID_ = tabID;
    emit selectedTabIDChanged();
}

std::shared_ptr<TabContext> TabManager::currentTab() const
{
    if (selectedTabID_) {
        if (auto selected = tab(*selectedTabID_))
            return selected;
    }
    return tabs_.empty() ? nullptr : tabs_.front();
}

std::shared_ptr<TabContext> TabManager::tab(const QUuid& tabID) const
{
    const auto found = std::find_if(tabs_.begin(), tabs_.end(), [&](const auto& tab) { return tab->id() == tabID; });
    return found == tabs_.end() ? nullptr : *found;
}

std::shared_ptr<TabContext> TabManager::addTab()
{
    auto tab = TabContext::create();
    tabs_.push_back(tab);
    emit tabsChanged();
    setSelectedTabID(tab->id());
    return tab;
}

void TabManager::closeTab(const std::shared_ptr<TabContext>& tab, std::function<void(bool)> closed)
{
    if (!tab) {
        if (closed)
            closed(false);
        return;
    }
    if (!shouldCloseTab_) {
        removeTab(tab);
        if (closed)
            closed(true);
        return;
    }
    QPointer<TabManager> self(this);
    shouldCloseTab_(tab, [self, tab, closed = std::move(closed)](bool allowed) {
        if (allowed && self)
            self->removeTab(tab);
        if (closed)
            closed(allowed && self);
    });
}

void TabManager::removeTab(const std::shared_ptr<TabContext>& tab)
{
    const auto found = std::find(tabs_.begin(), tabs_.end(), tab);
    if (found == tabs_.end())
        return;
    if (tabs_.size() == 1) {
        // The tab strip is never empty: closing the only tab empties it in place.
        tab->resetToEmptyTab();
        setSelectedTabID(tab->id());
        return;
    }
    const auto index = size_t(found - tabs_.begin());
    const bool wasSelected = selectedTabID_ == tab->id();
    tabs_.erase(found);
    emit tabsChanged();
    if (wasSelected)
        setSelectedTabID(tabs_.at(std::min(index, tabs_.size() - 1))->id());
}

} // namespace vantrel
