#pragma once

#include "app/browser/ClientSelectionView.h"

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace vantrel {

class TabContext;
class TabManager;
class WorkspacePreferences;

// The content of the client-selection window: the panel for the current
// tab, or "No active tab" when there is no tab or it has no open source.
// A different tab gets a fresh panel; the tab the window leaves, and the
// tab it shows when the window closes, lose their preview (the selection
// made stays).
class ClientSelectionManagerView : public QWidget {
    Q_OBJECT

public:
    ClientSelectionManagerView(TabManager& tabManager, WorkspacePreferences& preferences, QWidget* parent = nullptr);

    // The panel shown, or null while "No active tab" is shown.
    ClientSelectionView* panel() const { return panel_; }
    // Clears the preview of the tab left behind when the current tab changed.
    void followCurrentTab();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuildContent();

    TabManager& tabManager_;
    WorkspacePreferences& preferences_;
    std::weak_ptr<TabContext> trackedTab_;
    bool hasTrackedTab_ = false;
    // The tab and whether it had a session when the content was built.
    std::weak_ptr<TabContext> shownTab_;
    bool shownWithSession_ = false;
    QPointer<QWidget> content_;
    QPointer<ClientSelectionView> panel_;
    QMetaObject::Connection sessionConnection_;
};

} // namespace vantrel
