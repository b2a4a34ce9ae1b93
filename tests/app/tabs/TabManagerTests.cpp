#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

using namespace vantrel;

TEST(TabManager, NeverEmptyAndFallsBackToTheFirstTab)
{
    TabManager manager;
    ASSERT_EQ(manager.tabs().size(), 1u);
    EXPECT_EQ(manager.selectedTabID(), manager.tabs()[0]->id());

    const auto second = manager.addTab();
    EXPECT_EQ(manager.currentTab(), second);
    manager.setSelectedTabID(QUuid::createUuid());
    EXPECT_EQ(manager.currentTab(), manager.tabs()[0]);

    QSignalSpy selection(&manager, &TabManager::selectedTabIDChanged);
    manager.setSelectedTabID(second->id());
    manager.setSelectedTabID(second->id());
    EXPECT_EQ(selection.count(), 1);
}

TEST(TabManager, ClosingSelectsANeighbourAndKeepsOneTab)
{
    TabManager manager;
    const auto first = manager.tabs()[0];
    const auto second = manager.addTab();
    const auto third = manager.addTab();
    manager.setSelectedTabID(second->id());
    manager.closeTab(second);
    EXPECT_EQ(manager.tabs(), (std::vector<std::shared_ptr<TabContext>>{first, third}));
    EXPECT_EQ(manager.currentTab(), third);

    manager.closeTab(third);
    manager.closeTab(first);
    ASSERT_EQ(manager.tabs().size(), 1u);
    EXPECT_NE(manager.tabs()[0], first);
    EXPECT_EQ(manager.currentTab(), manager.tabs()[0]);
}

TEST(TabManager, TheCloseHookDecidesAndMayAnswerLater)
{
    TabManager manager;
    const auto second = manager.addTab();
    std::function<void(bool)> held;
    manager.setShouldCloseTab(
        [&](const std::shared_ptr<TabContext>&, std::function<void(bool)> answer) { held = std::move(answer); });
    std::optional<bool> closed;
    manager.closeTab(second, [&](bool answer) { closed = answer; });
    EXPECT_EQ(manager.tabs().size(), 2u);
    EXPECT_FALSE(closed);
    held(false);
    EXPECT_EQ(closed, false);
    EXPECT_EQ(manager.tabs().size(), 2u);

    manager.closeTab(second, [&](bool answer) { closed = answer; });
    held(true);
    EXPECT_EQ(closed, true);
    EXPECT_EQ(manager.tabs().size(), 1u);
}

TEST(TabContext, ReleasedOnAnotherThreadIsDestroyedOnTheGuiThread)
{
    auto tab = TabContext::create();
    QThread* destroyedOn = nullptr;
    QObject::connect(tab.get(), &QObject::destroyed, [&] { destroyedOn = QThread::currentThread(); });
    std::thread releaser([moved = std::move(tab)]() mutable { moved.reset(); });
    releaser.join();
    EXPECT_EQ(destroyedOn, nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(destroyedOn, QThread::currentThread());
}
