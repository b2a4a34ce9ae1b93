#include "Kestrum/session/MediaSession.h"
#include "app/browser/BrowserStore.h"
#include "app/sidebar/SourceSidebarState.h"
#include "app/state/AppState.h"
#include "app/tabs/SourceSessionCoordinator.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "tests/app/support/AppStateFixture.h"
#include "tests/app/support/TabItems.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::test::AppStateFixture;

namespace {

// Records what the refreshes ask of the sidebar.
class RecordingRefreshSidebar final : public SourceSidebarState {
public:
    void loadApplePhotosNodes(bool force, std::function<void()> completion) override
    {
        photosLoads.push_back(force);
        completion();
    }
    void refreshFolderNodes(const QUrl& folderURL, std::function<void()> completion) override
    {
        refreshedFolders.push_back(folderURL);
        completion();
    }
    std::vector<bool> photosLoads;
    std::vector<QUrl> refreshedFolders;
};

void writePhoto(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(path, "JPEG"));
}

bool waitUntil(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 15000);
}

QStringList shownNames(const TabContext& tab)
{
    QStringList names;
    for (const auto& item : tab.browserStore().snapshot()->snapshots())
        names << item.cullable.baseName.value_or(QString());
    names.sort();
    return names;
}

// An application state over the real source-session coordinator, with
// folder tabs opened through it.
class RefreshFixture {
public:
    RefreshFixture()
    {
        fixture.dependencies.sourceSessionCoordinator = coordinator;
        fixture.dependencies.sourceSidebarState = sidebar;
    }

    AppState& state() { return fixture.state(); }

    // A tab showing `path` (created with `files`), loaded through the
    // coordinator.
    std::shared_ptr<TabContext> openFolder(const QString& relativePath, const QStringList& files,
                                           bool isRecursive = false)
    {
        const QString path = root.filePath(relativePath);
        QDir().mkpath(path);
        for (const QString& file : files)
            writePhoto(path + u'/' + file);
        std::shared_ptr<TabContext> opened;
        bool done = false;
        coordinator->openSelection(
            coordinator->makeFolderSelection(QUrl::fromLocalFile(path), std::nullopt, isRecursive), true,
            state().makeSourceContext(), [&](std::shared_ptr<TabContext> tab) {
                opened = std::move(tab);
                done = true;
            });
        EXPECT_TRUE(waitUntil([&] { return done; }));
        EXPECT_TRUE(opened);
        return opened;
    }

    AppStateFixture fixture;
    test::TempFolder root;
    std::shared_ptr<SourceSessionCoordinator> coordinator = std::make_shared<SourceSessionCoordinator>();
    std::shared_ptr<RecordingRefreshSidebar> sidebar = std::make_shared<RecordingRefreshSidebar>();
};

} // namespace

TEST(RefreshTabsShowingFolder, ReloadsTheTabsWhoseFolderTheWriteAffects)
{
    RefreshFixture f;
    struct TabCase {
        const char* folder;
        bool isRecursive;
        bool affected;
    };
    const TabCase cases[] = {
        {"Card/DCIM", false, true},     // the written folder itself
        {"Card/DCIM/100", false, true}, // a folder inside it
        {"Card/DCIM2", false, false},   // a name that merely begins alike
        {"Card", false, false},         // the parent without subfolders
        {"Card2", true, false},         // a recursive neighbour
    };
    std::vector<std::shared_ptr<TabContext>> tabs;
    for (const TabCase& c : cases)
        tabs.push_back(f.openFolder(c.folder, {"old.jpg"}, c.isRecursive));
    const auto recursiveParent = f.openFolder("Card", {}, true);
    // New files in every folder; only a reload shows them.
    for (const TabCase& c : cases)
        writePhoto(f.root.filePath(QString(c.folder) + "/new.jpg"));
    writePhoto(f.root.filePath("Card/DCIM/deep.jpg"));

    bool done = false;
    f.state().refreshTabsShowingFolder(QUrl::fromLocalFile(f.root.filePath("Card/x/../DCIM/.")), [&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    ASSERT_EQ(f.sidebar->refreshedFolders.size(), 1u);
    EXPECT_EQ(f.sidebar->refreshedFolders[0], QUrl::fromLocalFile(f.root.filePath("Card/DCIM")));
    for (size_t index = 0; index < std::size(cases); ++index) {
        SCOPED_TRACE(cases[index].folder);
        EXPECT_EQ(shownNames(*tabs[index]).contains("new"), cases[index].affected);
    }
    EXPECT_TRUE(shownNames(*recursiveParent).contains("deep")) << "a tab with subfolders sees the written folder";
}

TEST(RefreshTabsShowingFolder, AFailingTabIsMarkedAndTheNextOneStillReloads)
{
    RefreshFixture f;
    const auto failing = f.openFolder("Shoot/A", {"a.jpg"});
    const auto next = f.openFolder("Shoot/A/B", {"b.jpg"});
    ASSERT_TRUE(QDir(f.root.filePath("Shoot/A")).removeRecursively());
    QDir().mkpath(f.root.filePath("Shoot/A/B"));
    writePhoto(f.root.filePath("Shoot/A/B/c.jpg"));
    // The first tab's folder is gone for good: a file stands in its place.
    ASSERT_TRUE(QDir(f.root.filePath("Shoot/A")).removeRecursively());
    QFile blocker(f.root.filePath("Shoot/A"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    bool done = false;
    f.state().refreshTabsShowingFolder(QUrl::fromLocalFile(f.root.filePath("Shoot/A")), [&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_TRUE(failing->readFailureMessage());
    EXPECT_TRUE(next->readFailureMessage());
}

TEST(RefreshWorkflowDestination, RefreshesByDestinationKind)
{
    RefreshFixture f;
    const auto shoot = f.openFolder("Shoot", {"a.jpg"});
    const auto other = f.openFolder("Other", {"o.jpg"});
    writePhoto(f.root.filePath("Shoot/b.jpg"));
    writePhoto(f.root.filePath("Other/p.jpg"));

    // The run's own folder.
    bool done = false;
    f.state().refreshWorkflowDestination({WorkflowDestinationSelection::ActiveTabBaseFolder{}}, shoot,
                                         [&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(shownNames(*shoot), QStringList({"a", "b"}));
    EXPECT_EQ(shownNames(*other), QStringList({"o"}));

    // A remote server: the tabs of that endpoint only.
    done = false;
    f.state().refreshWorkflowDestination(
        {WorkflowDestinationSelection::FTP{other->sourceContext()->endpoint, "/", "Server"}}, shoot,
        [&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(shownNames(*other), QStringList({"o", "p"}));

    // The Photos library reloads the sidebar's albums even when loaded.
    done = false;
    f.state().refreshWorkflowDestination({WorkflowDestinationSelection::ApplePhotos{}}, shoot, [&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(f.sidebar->photosLoads, std::vector<bool>({true}));

    // A source tab without a folder refreshes nothing.
    done = false;
    const auto empty = f.state().tabManager().addTab();
    f.state().refreshWorkflowDestination({WorkflowDestinationSelection::OriginalItemFolder{}}, empty,
                                         [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(f.sidebar->refreshedFolders.size(), 1u);
}

// A move through the workflow runtime context: the items leave the tab
// before the move and the ones that did not move come back.
TEST(WorkflowRuntimeContext, ItemsThatDidNotMoveAreRestored)
{
    struct Case {
        const char* name;
        QStringList moved;
        QStringList shownAfter;
        std::optional<QString> toast;
    };
    const Case cases[] = {
        {"all moved", {"a", "b"}, {"c"}, std::nullopt},
        // The folder endpoint names no asset display names: the base name stands.
        {"one stayed", {"a"}, {"b", "c"}, QStringLiteral("b was not moved: Disk full")},
        {"none moved", {}, {"a", "b", "c"}, QStringLiteral("2 items were not moved and were restored.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefreshFixture f;
        const auto tab = f.openFolder("Shoot", {"a.jpg", "b.jpg", "c.jpg"});
        const MediaSourceRuntimeContext source = *tab->sourceContext();
        std::vector<kestrum::SessionCullable> leaving;
        for (const auto& item : tab->browserStore().snapshot()->snapshots())
            if (item.cullable.baseName != QStringLiteral("c"))
                leaving.push_back(item);
        ASSERT_EQ(leaving.size(), 2u);
        const WorkflowRuntimeContext context = f.state().makeWorkflowRuntimeContext(tab);

        bool done = false;
        context.sourceCullablesWillMove(source, leaving, [&] { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; }));
        EXPECT_EQ(shownNames(*tab), QStringList({"c"}));
        EXPECT_EQ(tab->pendingGridRemovalOrder()->size(), 3u) << "the whole order the user saw";

        // The run moves its files away.
        QDir().mkpath(f.root.filePath("Dest"));
        std::unordered_set<kestrum::CullableRef> moved;
        QHash<kestrum::CullableRef, QString> failures;
        for (const auto& item : leaving) {
            const QString name = *item.cullable.baseName;
            if (c.moved.contains(name)) {
                ASSERT_TRUE(
                    QFile::rename(f.root.filePath("Shoot/" + name + ".jpg"), f.root.filePath("Dest/" + name + ".jpg")));
                moved.insert(item.cullable.ref);
            } else if (name == QStringLiteral("b")) {
                failures.insert(item.cullable.ref, QStringLiteral("Disk full"));
            }
        }
        done = false;
        context.sourceCullableMoveDidFinish(source, leaving, moved, failures, [&] { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; }));
        EXPECT_EQ(shownNames(*tab), c.shownAfter);
        EXPECT_EQ(vantrel::test::toastMessage(*tab), c.toast);
        EXPECT_EQ(context.metadataOverlayStore(), nullptr);
    }
}

TEST(WorkflowRuntimeContext, CallbacksOfAnOldSourceOrAClosedTabDoNothing)
{
    RefreshFixture f;
    const auto tab = f.openFolder("Shoot", {"a.jpg", "b.jpg"});
    const MediaSourceRuntimeContext oldSource = *tab->sourceContext();
    const WorkflowRuntimeContext context = f.state().makeWorkflowRuntimeContext(tab);
    const auto items = tab->browserStore().snapshot()->snapshots();
    // The tab opens another source.
    const auto replacement = f.coordinator->makeRuntimeContext(
        f.coordinator->makeFolderSelection(QUrl::fromLocalFile(f.root.path()), std::nullopt, false),
        f.state().makeSourceContext().dependencies);
    tab->setSourceContext(replacement);
    tab->setMediaSession(replacement.session);

    int calls = 0;
    context.sourceCullablesWillMove(oldSource, items, [&] { ++calls; });
    context.sourceSessionDidChange(oldSource, [&] { ++calls; });
    context.sourceCullableMoveDidFinish(oldSource, items, {}, {}, [&] { ++calls; });
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(shownNames(*tab), QStringList({"a", "b"})) << "the old run changes nothing";
    EXPECT_FALSE(vantrel::test::toastMessage(*tab));
    EXPECT_FALSE(tab->pendingGridRemovalOrder());

    f.fixture.destroyState();
    context.sourceSessionDidChange(oldSource, [&] { ++calls; });
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(context.metadataOverlayStore(), nullptr);
}
