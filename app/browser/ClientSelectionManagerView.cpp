#include "app/browser/ClientSelectionManagerView.h"

#include "app/browser/ClientSelectionView.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace vantrel {

ClientSelectionManagerView::ClientSelectionManagerView(TabManager& tabManager, WorkspacePreferences& preferences,
                                                       QWidget* parent)
    : QWidget(parent), tabManager_(tabManager), preferences_(preferences)
{
    setObjectName(QStringLiteral("clientSelectionManager"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rebuildContent();
    const auto tabChanged = [this] {
        followCurrentTab();
        rebuildContent();
    };
    connect(&tabManager_, &TabManager::selectedTabIDChanged, this, tabChanged);
    connect(&tabManager_, &TabManager::tabsChanged, this, &ClientSelectionManagerView::rebuildContent);
}

void ClientSelectionManagerView::followCurrentTab()
{
    const std::shared_ptr<TabContext> current = tabManager_.currentTab();
    const std::shared_ptr<TabContext> tracked = trackedTab_.lock();
    if (hasTrackedTab_ && current == tracked)
        return;
    if (!hasTrackedTab_ && !current)
        return;
    if (tracked)
        tracked->clearClientSelectionPreview();
    trackedTab_ = current;
    hasTrackedTab_ = current != nullptr;
}

void ClientSelectionManagerView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    followCurrentTab();
}

void ClientSelectionManagerView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A window merely minimised keeps its tab's preview.
    if (window()->isMinimized())
        return;
    if (const std::shared_ptr<TabContext> tracked = trackedTab_.lock())
        tracked->clearClientSelectionPreview();
    trackedTab_.reset();
    hasTrackedTab_ = false;
}

void ClientSelectionManagerView::rebuildContent()
{
    const std::shared_ptr<TabContext> current = tabManager_.currentTab();
    const bool withSession = current && current->mediaSession() != nullptr;
    if (content_ && shownTab_.lock() == current && shownWithSession_ == withSession)
        return;
    shownTab_ = current;
    shownWithSession_ = withSession;
    disconnect(sessionConnection_);
    if (current)
        sessionConnection_ =
            connect(current.get(), &TabContext::mediaSessionChanged, this, &ClientSelectionManagerView::rebuildContent);
    delete content_.data();
    if (withSession) {
        panel_ = new ClientSelectionView(preferences_, current, this);
        content_ = panel_.data();
    } else {
        auto* label = new QLabel(QCoreApplication::translate("ClientSelectionManagerView", "No active tab"), this);
        label->setObjectName(QStringLiteral("noActiveTab"));
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumSize(400, 240);
        panel_ = nullptr;
        content_ = label;
    }
    layout()->addWidget(content_);
}

} // namespace vantrel
