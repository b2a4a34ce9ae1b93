#pragma once

#include "Kestrum/activity/MediaActivityLog.h"
#include "Kestrum/core/Preferences.h"
#include "app/browser/BrowserSnapshot.h"
#include "app/browser/BrowserStore.h"
#include "app/tabs/SourceSessionCoordinator.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace vantrel::test {

inline void writeSourcePhoto(const QString& path)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    ASSERT_TRUE(image.save(path, "JPEG"));
}

// A tab manager and the real coordinator over a temporary folder, with
// counting callbacks and a preferences file of its own.
class SourceSessionFixture {
public:
    SourceSessionFixture()
        : preferences(std::make_shared<kestrum::Preferences>(root.filePath(QStringLiteral(".preferences.json"))))
    {
        context.tabManager = &tabManager;
        context.dependencies.activityLog = std::make_shared<kestrum::MediaActivityLog>();
        context.dependencies.preferences = preferences;
        context.sessionContext.preferences = preferences;
        context.requestGridFocus = [this] { ++gridFocusRequests; };
        context.sessionContext.scheduleVellosetPublish = [this](const std::shared_ptr<TabContext>&) { ++publishes; };
        context.confirmSourceReplacement = [this](const std::shared_ptr<TabContext>&,
                                                  std::function<void(bool)> answer) {
            ++replacementQuestions;
            answer(allowsReplacement);
        };
    }

    std::shared_ptr<TabContext> open(const MediaSourceSelection& selection, bool inNewTab = false)
    {
        bool done = false;
        std::shared_ptr<TabContext> opened;
        coordinator.openSelection(selection, inNewTab, context, [&](std::shared_ptr<TabContext> tab) {
            opened = std::move(tab);
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 15000));
        return opened;
    }

    // A folder below the root with these JPEG files.
    MediaSourceSelection folder(const QString& name, const QStringList& files, bool recursive = false)
    {
        QDir().mkpath(root.filePath(name));
        for (const QString& file : files)
            writeSourcePhoto(root.filePath(name + u'/' + file));
        return coordinator.makeFolderSelection(QUrl::fromLocalFile(root.filePath(name)), std::nullopt, recursive);
    }

    TempFolder root;
    std::shared_ptr<kestrum::Preferences> preferences;
    TabManager tabManager;
    SourceSessionCoordinator coordinator;
    SourceSessionCoordinator::SourceContext context;
    int gridFocusRequests = 0;
    int publishes = 0;
    int replacementQuestions = 0;
    bool allowsReplacement = true;
};

inline int shownItemCount(const TabContext& tab)
{
    return int(tab.browserStore().snapshot()->snapshots().size());
}

} // namespace vantrel::test
