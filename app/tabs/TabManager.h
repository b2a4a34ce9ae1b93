#pragma once

#include "Kestrum/query/CullableSortDescriptor.h"
#include "Kestrum/query/FilterConfig.h"
#include "app/tabs/BrowserViewMode.h"
#include "app/tabs/GridGroupingKey.h"

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kestrum {
class Preferences;
}

namespace vantrel {

class TabContext;

// The ordered tabs of the main window and the selected one. Never empty:
// built without tabs it holds one new empty tab and selects it, and closing
// the only tab empties it instead. Lives on the GUI thread.
class TabManager : public QObject {
    Q_OBJECT

public:
    // Asked before a tab closes; answers through the continuation, true to
    // let the close go on. Absent: every close goes on.
    using ShouldCloseTab =
        std::function<void(const std::shared_ptr<TabContext>& tab, std::function<void(bool)> answer)>;

    // What the tab session saves, taken from the tabs in strip order (tabs
    // that are never saved included) and the selected id.
    struct PersistenceState {
        struct Tab {
            QUuid id;
            std::optional<QString> sourceID;
            kestrum::FilterConfig filter;
            kestrum::CullableSortDescriptor sort;
            GridGroupingKey grouping = GridGroupingKey::none;
            BrowserViewMode viewMode = BrowserViewMode::grid;
            bool separatesRAWAndNonRAW = false;
            friend bool operator==(const Tab&, const Tab&) = default;
        };
        std::vector<Tab> tabs;
        std::optional<QUuid> selectedTabID;
        friend bool operator==(const PersistenceState&, const PersistenceState&) = default;
    };

    static inline const QString sortingProgressTitle = QStringLiteral("Loading metadata for sorting");

    // `preferences` gives new empty tabs their default sort (the built-in
    // default without them).
    explicit TabManager(std::shared_ptr<kestrum::Preferences> preferences = nullptr,
                        std::vector<std::shared_ptr<TabContext>> tabs = {}, QObject* parent = nullptr);
    ~TabManager() override;

    const std::vector<std::shared_ptr<TabContext>>& tabs() const { return tabs_; }
    const std::optional<QUuid>& selectedTabID() const { return selectedTabID_; }
    // Notifies only when the identifier changes.
    void setSelectedTabID(std::optional<QUuid> tabID);
    // The selected tab, else the first tab, else none.
    std::shared_ptr<TabContext> currentTab() const;
    // The first tab with the id, or null.
    std::shared_ptr<TabContext> tab(const QUuid& tabID) const;
    std::optional<std::size_t> indexOfTab(const QUuid& tabID) const;

    // A new empty tab with the default sort of the preferences; not added.
    std::shared_ptr<TabContext> makeEmptyTab() const;
    // Appends a new empty tab and selects it.
    std::shared_ptr<TabContext> addTab();
    // Asks the close hook (also for a tab not in the list), then closes the
    // tab: the following tab (or the new last one) is selected when it was
    // selected; the only tab is emptied, keeping its id, and selected.
    // `closed` (optional) learns whether the close went on.
    void closeTab(const std::shared_ptr<TabContext>& tab, std::function<void(bool)> closed = {});
    // Select the previous, respectively next, tab, wrapping around.
    void selectPreviousTab();
    void selectNextTab();
    // Moves a tab to an insertion index counted before the move (0 before
    // the first tab, count after the last); the selection is untouched.
    // Unknown ids and out-of-range indexes do nothing.
    void moveTab(const QUuid& tabID, qint64 destination);
    // Replaces the tabs with restored ones (nothing for an empty list),
    // giving each the current capture-date mode, and selects the tab at the
    // clamped index.
    void restoreTabs(std::vector<std::shared_ptr<TabContext>> tabs, qint64 activeIndex);
    // Gives tabs without a source the default sort of the preferences.
    void applyDefaultSortToEmptyTabs();
    // Gives every tab the capture-date mode of the preferences and has tabs
    // with a source whose mode changed resolve their query again.
    void applyCaptureDateSortMode();

    PersistenceState persistenceState() const;

    void setShouldCloseTab(ShouldCloseTab hook) { shouldCloseTab_ = std::move(hook); }
    const ShouldCloseTab& shouldCloseTab() const { return shouldCloseTab_; }

signals:
    // Every structural change of the list, even to an equal list.
    void tabsChanged();
    void selectedTabIDChanged();
    // The snapshot changed to a value unequal to the previous one; emitted
    // once per turn of the event loop at most, after the changes.
    void persistenceStateChanged();

private:
    void removeTab(const std::shared_ptr<TabContext>& tab);
    void replaceTabs(std::vector<std::shared_ptr<TabContext>> tabs);
    void observeTabs();
    void checkPersistenceState();
    void comparePersistenceState();

    std::shared_ptr<kestrum::Preferences> preferences_;
    std::vector<std::shared_ptr<TabContext>> tabs_;
    std::optional<QUuid> selectedTabID_;
    ShouldCloseTab shouldCloseTab_;
    PersistenceState lastPersistenceState_;
    bool isPersistenceCheckPending_ = false;
    std::vector<QMetaObject::Connection> tabConnections_;
};

} // namespace vantrel
