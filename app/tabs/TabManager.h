#pragma once

#include <QObject>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vantrel {

class TabContext;

// The ordered tabs of the main window and the selected one. Never empty:
// built without tabs it holds one new empty tab and selects it. Lives on the
// GUI thread.
class TabManager : public QObject {
    Q_OBJECT

public:
    // Asked before a tab closes; answers through the continuation, true to
    // let the close go on. Absent: every close goes on.
    using ShouldCloseTab =
        std::function<void(const std::shared_ptr<TabContext>& tab, std::function<void(bool)> answer)>;

    explicit TabManager(std::vector<std::shared_ptr<TabContext>> tabs = {}, QObject* parent = nullptr);
    ~TabManager() override;

    const std::vector<std::shared_ptr<TabContext>>& tabs() const { return tabs_; }
    const std::optional<QUuid>& selectedTabID() const { return selectedTabID_; }
    // Notifies only when the identifier changes.
    void setSelectedTabID(std::optional<QUuid> tabID);
    // The selected tab, else the first tab, else none.
    std::shared_ptr<TabContext> currentTab() const;
    std::shared_ptr<TabContext> tab(const QUuid& tabID) const;

    // Appends a new empty tab and selects it.
    std::shared_ptr<TabContext> addTab();
    // Asks the close hook, then closes the tab: its neighbour is selected
    // when it was selected; the only tab is emptied in place.
    // `closed` (optional) learns whether the tab closed.
    void closeTab(const std::shared_ptr<TabContext>& tab, std::function<void(bool)> closed = {});

    void setShouldCloseTab(ShouldCloseTab hook) { shouldCloseTab_ = std::move(hook); }
    const ShouldCloseTab& shouldCloseTab() const { return shouldCloseTab_; }

signals:
    void tabsChanged();
    void selectedTabIDChanged();

private:
    void removeTab(const std::shared_ptr<TabContext>& tab);

    std::vector<std::shared_ptr<TabContext>> tabs_;
    std::optional<QUuid> selectedTabID_;
    ShouldCloseTab shouldCloseTab_;
};

} // namespace vantrel
