#include "app/tabs/TabManager.h"

#include "Kestrum/core/Preferences.h"
#include "app/tabs/SortPreferences.h"
#include "app/tabs/TabContext.h"

#include <QPointer>

#include <algorithm>

namespace vantrel {

TabManager::TabManager(std::shared_ptr<kestrum::Preferences> preferences, std::vector<std::shared_ptr<TabContext>> tabs,
                       QObject* parent)
    : QObject(parent), preferences_(std::move(preferences)), tabs_(std::move(tabs))
{
    if (tabs_.empty())
        tabs_.push_back(makeEmptyTab());
    setSelectedTabID(tabs_.front()->id());
    observeTabs();
    lastPersistenceState_ = persistenceState();
}

TabManager::~TabManager()
{
    for (const auto& connection : tabConnections_)
        disconnect(connection);
}

std::shared_ptr<TabContext> TabManager::makeEmptyTab() const
{
    TabContext::Options options;
    options.sort = SortPreferences::defaultSort(preferences_.get());
    return TabContext::create(std::move(options));
}

void TabManager::setSelectedTabID(std::optional<QUuid> tabID)
{
    if (tabID == selectedTabID_)
        return;
    selectedTabID_ = tabID;
    emit selectedTabIDChanged();
    checkPersistenceState();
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
    const auto index = indexOfTab(tabID);
    return index ? tabs_.at(*index) : nullptr;
}

std::optional<std::size_t> TabManager::indexOfTab(const QUuid& tabID) const
{
    const auto found = std::find_if(tabs_.begin(), tabs_.end(), [&](const auto& tab) { return tab->id() == tabID; });
    if (found == tabs_.end())
        return std::nullopt;
    return std::size_t(found - tabs_.begin());
}

std::shared_ptr<TabContext> TabManager::addTab()
{
    auto tab = makeEmptyTab();
    auto tabs = tabs_;
    tabs.push_back(tab);
    replaceTabs(std::move(tabs));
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
    const auto index = indexOfTab(tab->id());
    if (!index)
        return;
    if (tabs_.size() == 1) {
        // The strip is never empty: the only tab is emptied in place.
        tabs_.front()->resetToEmptyTab(SortPreferences::defaultSort(preferences_.get()));
        setSelectedTabID(tabs_.front()->id());
        return;
    }
    const bool wasSelected = selectedTabID_ == tab->id();
    auto tabs = tabs_;
    tabs.erase(tabs.begin() + std::ptrdiff_t(*index));
    replaceTabs(std::move(tabs));
    if (wasSelected)
        setSelectedTabID(tabs_.at(std::min(*index, tabs_.size() - 1))->id());
}

void TabManager::selectPreviousTab()
{
    if (tabs_.empty())
        return;
    const std::size_t count = tabs_.size();
    const std::size_t n = selectedTabID_ ? indexOfTab(*selectedTabID_).value_or(0) : 0;
    setSelectedTabID(tabs_.at((n + count - 1) % count)->id());
}

void TabManager::selectNextTab()
{
    if (tabs_.empty())
        return;
    const std::size_t count = tabs_.size();
    const std::size_t n = selectedTabID_ ? indexOfTab(*selectedTabID_).value_or(0) : 0;
    setSelectedTabID(tabs_.at((n + 1) % count)->id());
}

void TabManager::moveTab(const QUuid& tabID, qint64 destination)
{
    const auto source = indexOfTab(tabID);
    if (!source || destination < 0)
        return;
    const auto target = std::size_t(destination);
    if (target == *source || target == *source + 1 || target > tabs_.size())
        return;
    auto tabs = tabs_;
    auto moved = tabs.at(*source);
    tabs.erase(tabs.begin() + std::ptrdiff_t(*source));
    replaceTabs(tabs);
    const std::size_t insertion = *source < target ? target - 1 : target;
    tabs.insert(tabs.begin() + std::ptrdiff_t(insertion), std::move(moved));
    replaceTabs(std::move(tabs));
}

void TabManager::restoreTabs(std::vector<std::shared_ptr<TabContext>> tabs, qint64 activeIndex)
{
    if (tabs.empty())
        return;
    const kestrum::CaptureDateSortMode mode = SortPreferences::captureDateSortMode(preferences_.get());
    for (const auto& tab : tabs) {
        kestrum::CullableQuery query = tab->cullableQuery();
        query.sort.captureDateMode = mode;
        tab->replaceCullableQuery(std::move(query.filter), query.sort, std::move(query.narrowingRefs));
    }
    const auto last = qint64(tabs.size()) - 1;
    const QUuid selected = tabs.at(std::size_t(std::clamp<qint64>(activeIndex, 0, last)))->id();
    replaceTabs(std::move(tabs));
    setSelectedTabID(selected);
}

void TabManager::applyDefaultSortToEmptyTabs()
{
    const kestrum::CullableSortDescriptor sort = SortPreferences::defaultSort(preferences_.get());
    for (const auto& tab : tabs_) {
        if (tab->sourceSelection())
            continue;
        kestrum::CullableQuery query = tab->cullableQuery();
        tab->setCullableQuery(std::move(query.filter), sort, std::move(query.narrowingRefs));
    }
}

void TabManager::applyCaptureDateSortMode()
{
    const kestrum::CaptureDateSortMode mode = SortPreferences::captureDateSortMode(preferences_.get());
    // A tab that re-resolves may change the list's observers; walk a copy.
    const auto tabs = tabs_;
    for (const auto& tab : tabs) {
        kestrum::CullableQuery query = tab->cullableQuery();
        const kestrum::CaptureDateSortMode previous = query.sort.captureDateMode;
        query.sort.captureDateMode = mode;
        tab->setCullableQuery(std::move(query.filter), query.sort, std::move(query.narrowingRefs));
        if (previous != mode && tab->sourceSelection())
            tab->updateQuery(tr("Loading metadata for sorting"), false);
    }
}

TabManager::PersistenceState TabManager::persistenceState() const
{
    PersistenceState state;
    state.tabs.reserve(tabs_.size());
    for (const auto& tab : tabs_) {
        PersistenceState::Tab entry;
        entry.id = tab->id();
        if (tab->sourceSelection())
            entry.sourceID = tab->sourceSelection()->id;
        entry.filter = tab->cullableQuery().filter;
        entry.sort = tab->cullableQuery().sort;
        entry.grouping = tab->gridGroupingKey();
        entry.viewMode = tab->browserViewMode();
        entry.separatesRAWAndNonRAW = tab->separatesRAWAndNonRAW();
        state.tabs.push_back(std::move(entry));
    }
    state.selectedTabID = selectedTabID_;
    return state;
}

void TabManager::replaceTabs(std::vector<std::shared_ptr<TabContext>> tabs)
{
    tabs_ = std::move(tabs);
    for (const auto& tab : tabs_)
        tab->setPreferences(preferences_);
    observeTabs();
    emit tabsChanged();
    checkPersistenceState();
}

void TabManager::observeTabs()
{
    for (const auto& connection : tabConnections_)
        disconnect(connection);
    tabConnections_.clear();
    for (const auto& tab : tabs_) {
        TabContext* context = tab.get();
        for (auto signal : {&TabContext::sourceSelectionChanged, &TabContext::cullableQueryChanged,
                            &TabContext::gridGroupingKeyChanged, &TabContext::browserViewModeChanged,
                            &TabContext::separatesRAWAndNonRAWChanged})
            tabConnections_.push_back(connect(context, signal, this, &TabManager::checkPersistenceState));
    }
}

void TabManager::checkPersistenceState()
{
    // Changes made in one turn of the event loop (a tab added and selected,
    // a tab moved) count as one.
    if (isPersistenceCheckPending_)
        return;
    isPersistenceCheckPending_ = true;
    QMetaObject::invokeMethod(this, &TabManager::comparePersistenceState, Qt::QueuedConnection);
}

void TabManager::comparePersistenceState()
{
    isPersistenceCheckPending_ = false;
    PersistenceState state = persistenceState();
    if (state == lastPersistenceState_)
        return;
    lastPersistenceState_ = std::move(state);
    emit persistenceStateChanged();
}

} // namespace vantrel
