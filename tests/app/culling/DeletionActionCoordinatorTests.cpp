#include "app/culling/DeletionActionCoordinator.h"

#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "Kestrum/session/MediaSession.h"
#include "app/browser/BrowserSnapshot.h"
#include "app/browser/BrowserStore.h"
#include "app/tabs/TabContext.h"
#include "tests/app/support/FolderRuntimeContext.h"
#include "tests/app/support/ScriptedAlertPresenter.h"
#include "tests/app/support/TabFolderSession.h"
#include "tests/app/support/TrashHome.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace vantrel {
namespace deletion_tests {

using kestrum::MediaAssetSelection;
using kestrum::SessionCullable;
using Scope = DeletionActionCoordinator::Scope;

// A folder of files shown in a tab through a live session, every item
// shown (and selected when asked).
class DeletionFolder {
public:
    explicit DeletionFolder(const QStringList& fileNames)
    {
        for (const QString& name : fileNames)
            folder.write(name, "image");
        runtime = test::folderRuntime(folder.path());
        tab->setSourceSelection(runtime.selection);
        tab->setSourceContext(runtime.context());
        tab->setMediaSession(runtime.session);
        show();
    }

    void show() const
    {
        const auto items = runtime.session->loadCullables();
        tab->replaceSourceSnapshots(items, items, {}, std::nullopt);
    }

    std::vector<SessionCullable> items() const { return tab->browserStore().sourceSnapshots(); }

    // The cells whose file (or item, for whole cells) ends with one of `suffixes`.
    void selectCells(const QStringList& suffixes) const
    {
        const auto snapshot = tab->browserStore().snapshot();
        QSet<BrowserItemID> ids;
        std::optional<BrowserItemID> anchor;
        for (std::size_t i = 0; i < snapshot->presentations().size(); ++i) {
            const auto& presentation = snapshot->presentations()[i];
            const QString name = presentation.representedAsset ? presentation.representedAsset->ref.rawValue
                                                               : presentation.snapshot.cullable.ref.rawValue;
            if (std::any_of(suffixes.begin(), suffixes.end(), [&](const QString& s) { return name.endsWith(s); })) {
                ids.insert(snapshot->browserItemIDs()[i]);
                if (!anchor)
                    anchor = snapshot->browserItemIDs()[i];
            }
        }
        tab->browserStore().setSelection(ids, anchor);
    }

    QStringList remaining() const { return QDir(folder.path()).entryList(QDir::Files, QDir::Name); }

    test::TempFolder folder;
    test::FolderRuntime runtime;
    std::shared_ptr<TabContext> tab = TabContext::create();
};

DeletionActionCoordinator::Context recordingContext(std::shared_ptr<int> refreshes)
{
    DeletionActionCoordinator::Context context;
    context.applyCurrentSessionSnapshot = [](const std::shared_ptr<kestrum::MediaSession>&,
                                             const std::shared_ptr<TabContext>&,
                                             std::function<void()> completion) { completion(); };
    context.reconcileFullViewScope = [](const std::shared_ptr<TabContext>&) {};
    context.refreshTab = [refreshes](const std::shared_ptr<TabContext>&, const std::shared_ptr<kestrum::MediaSession>&,
                                     std::function<void()> completion) {
        ++*refreshes;
        completion();
    };
    return context;
}

std::vector<kestrum::CullableRef> refsOf(const std::vector<SessionCullable>& items)
{
    std::vector<kestrum::CullableRef> refs;
    for (const auto& item : items)
        refs.push_back(item.cullable.ref);
    return refs;
}

// Two of five files vanish before they can be moved to the Trash: the
// three others go, the two get their messages and the offer to delete them
// permanently, which fails again and ends with an "OK" alert.
TEST(DeletionRuns, FailedMovesToTheTrashAreReportedAndRetriedPermanently)
{
    test::TrashHome trash;
    DeletionFolder folder({"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"});
    DeletionActionCoordinator coordinator;
    const auto request =
        coordinator.makeRequest(folder.items(), MediaAssetSelection::all(), folder.tab, Scope::selectedItems);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->title, QStringLiteral("Move to Trash"));
    EXPECT_EQ(request->informativeText, QStringLiteral("This action affects the selected items."));
    ASSERT_TRUE(request->usesTrash);
    QFile::remove(folder.folder.filePath("b.jpg"));
    QFile::remove(folder.folder.filePath("d.jpg"));

    auto alerts = std::make_shared<test::ScriptedAlertPresenter>();
    alerts->script({0, 0});
    auto refreshes = std::make_shared<int>(0);
    bool finished = false;
    coordinator.performDeletion(*request, folder.tab, refsOf(request->snapshots), folder.runtime.session,
                                recordingContext(refreshes), alerts, [&finished] { finished = true; });
    ASSERT_TRUE(test::waitFor([&] { return alerts->requests.size() >= 2; }));
    EXPECT_TRUE(finished);

    EXPECT_EQ(trash.trashedFiles(), (QStringList{"a.jpg", "c.jpg", "e.jpg"}));
    const AlertRequest& failed = alerts->requests[0];
    EXPECT_EQ(failed.message, QStringLiteral("Trash Failed"));
    const QStringList body = failed.informativeText.split(QStringLiteral("\n\n"));
    ASSERT_EQ(body.size(), 3);
    EXPECT_EQ(body[0], QStringLiteral("2 items could not be moved to Trash."));
    EXPECT_FALSE(body[1].isEmpty());
    EXPECT_EQ(body[2], QStringLiteral("Permanent deletion cannot be undone."));
    EXPECT_EQ(failed.buttons, (QStringList{"Delete Permanently", "Cancel"}));

    const AlertRequest& retried = alerts->requests[1];
    EXPECT_EQ(retried.message, QStringLiteral("Delete Failed"));
    EXPECT_TRUE(retried.informativeText.startsWith(QStringLiteral("2 items could not be deleted.")));
    EXPECT_EQ(retried.buttons, QStringList{"OK"});
    EXPECT_EQ(*refreshes, 2);

    // The two keep the permanent deletion's messages.
    const QHash<QString, QString> messages = folder.tab->itemOperationFailureMessages();
    ASSERT_EQ(messages.size(), 2);
    for (auto message = messages.begin(); message != messages.end(); ++message) {
        EXPECT_TRUE(message.key().endsWith(QStringLiteral("/b")) || message.key().endsWith(QStringLiteral("/d")));
        EXPECT_TRUE(message.value().startsWith(QStringLiteral("Delete Permanently: "))) << message->toStdString();
    }
}

TEST(DeletionRuns, TrashingWholeItemsMovesEveryFileOfThem)
{
    test::TrashHome trash;
    DeletionFolder folder({"a.jpg", "a.xmp", "b.jpg"});
    DeletionActionCoordinator coordinator;
    std::vector<SessionCullable> items = folder.items();
    const auto a = std::find_if(items.begin(), items.end(), [](const SessionCullable& item) {
        return item.cullable.ref.rawValue.endsWith(QStringLiteral("/a"));
    });
    ASSERT_NE(a, items.end());
    // A repeated item counts once.
    const auto request = coordinator.makeRequest({*a, *a}, MediaAssetSelection::all(), folder.tab, Scope::item);
    ASSERT_TRUE(request);
    ASSERT_EQ(request->snapshots.size(), 1u);
    EXPECT_EQ(request->informativeText, QStringLiteral("This action affects this item."));
    auto alerts = std::make_shared<test::ScriptedAlertPresenter>();
    bool finished = false;
    coordinator.performDeletion(*request, folder.tab, refsOf(request->snapshots), folder.runtime.session,
                                recordingContext(std::make_shared<int>(0)), alerts, [&finished] { finished = true; });
    ASSERT_TRUE(test::waitFor([&] { return finished; }));
    EXPECT_EQ(folder.remaining(), QStringList{"b.jpg"});
    EXPECT_EQ(trash.trashedFiles(), (QStringList{"a.jpg", "a.xmp"}));
    EXPECT_TRUE(alerts->requests.empty());
    EXPECT_TRUE(folder.tab->itemOperationFailureMessages().isEmpty());
}

// RAW and non-RAW shown apart: the selected JPEG cell of a RAW+JPEG item
// deletes that file only, and the sidecar stays.
TEST(DeletionRequests, SeparateCellsNarrowTheDeletionToTheirFiles)
{
    test::TrashHome trash;
    DeletionFolder folder({"a.cr2", "a.jpg", "a.xmp", "b.cr2"});
    folder.tab->setSeparatesRAWAndNonRAW(true);
    folder.show();
    ASSERT_TRUE(folder.tab->showsSeparateRepresentations());
    folder.selectCells({QStringLiteral("a.jpg")});
    DeletionActionCoordinator coordinator;

    const auto selected = folder.tab->browserStore().selectedSnapshotsCache();
    const auto request =
        coordinator.makeRequest(selected, MediaAssetSelection::all(), folder.tab, Scope::selectedItems);
    ASSERT_TRUE(request);
    ASSERT_EQ(request->snapshots.size(), 1u);
    const kestrum::CullableRef ref = request->snapshots.front().cullable.ref;
    EXPECT_EQ(request->selectionsByRef.value(ref, MediaAssetSelection::all()),
              MediaAssetSelection::fileExtensions({QStringLiteral("jpg")}));
    EXPECT_EQ(request->informativeText, QStringLiteral("a.jpg"));

    // "Move RAW to Trash" on that JPEG cell has nothing to delete.
    EXPECT_FALSE(coordinator.makeRequest(selected, MediaAssetSelection::kind(kestrum::MediaAssetKind::raw), folder.tab,
                                         Scope::selectedItems));

    bool finished = false;
    coordinator.performDeletion(*request, folder.tab, {ref}, folder.runtime.session,
                                recordingContext(std::make_shared<int>(0)),
                                std::make_shared<test::ScriptedAlertPresenter>(), [&finished] { finished = true; });
    ASSERT_TRUE(test::waitFor([&] { return finished; }));
    EXPECT_EQ(folder.remaining(), (QStringList{"a.cr2", "a.xmp", "b.cr2"}));
    EXPECT_EQ(trash.trashedFiles(), QStringList{"a.jpg"});
}

TEST(DeletionRequests, AllRejectedAreNotNarrowedAndLongFileListsAreCounted)
{
    test::TrashHome trash;
    DeletionFolder folder({"a.cr2", "a.jpg", "a.xmp", "b.cr2", "b.jpg", "c.jpg", "d.jpg"});
    folder.tab->setSeparatesRAWAndNonRAW(true);
    folder.show();
    folder.selectCells({QStringLiteral("a.jpg")});
    DeletionActionCoordinator coordinator;
    std::vector<SessionCullable> items = folder.items();
    std::sort(items.begin(), items.end(), [](const SessionCullable& left, const SessionCullable& right) {
        return left.cullable.ref.rawValue < right.cullable.ref.rawValue;
    });
    auto request = coordinator.makeRequest(items, MediaAssetSelection::all(), folder.tab, Scope::allRejected);
    ASSERT_TRUE(request);
    ASSERT_EQ(request->snapshots.size(), 4u);
    // Every file but the sidecar: six of them.
    EXPECT_EQ(request->informativeText, QStringLiteral("6 files"));
    EXPECT_EQ(request->selectionsByRef.value(items.front().cullable.ref, MediaAssetSelection::all()),
              MediaAssetSelection::fileExtensions({QStringLiteral("cr2"), QStringLiteral("jpg")}));

    // Five files are listed by name.
    items.pop_back();
    request = coordinator.makeRequest(items, MediaAssetSelection::all(), folder.tab, Scope::allRejected);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->informativeText.split(QLatin1Char('\n')),
              (QStringList{"a.cr2", "a.jpg", "b.cr2", "b.jpg", "c.jpg"}));
}

TEST(DeletionRequests, NoRequestWhereNothingCanBeDeleted)
{
    DeletionFolder folder({"a.jpg"});
    DeletionActionCoordinator coordinator;
    const auto items = folder.items();
    EXPECT_FALSE(coordinator.makeRequest(items, MediaAssetSelection::all(), nullptr, Scope::selectedItems));
    EXPECT_FALSE(coordinator.makeRequest({}, MediaAssetSelection::all(), folder.tab, Scope::selectedItems));

    SessionCullable locked = items.front();
    locked.cullable.assets.mutableValues().front().isUserImmutable = true;
    EXPECT_FALSE(coordinator.makeRequest({locked}, MediaAssetSelection::all(), folder.tab, Scope::selectedItems));

    std::dynamic_pointer_cast<kestrum::FilesystemEndpoint>(folder.runtime.endpoint)
        ->setCapabilities(kestrum::MediaEndpointCapabilities::updateMetadata);
    EXPECT_FALSE(coordinator.makeRequest(items, MediaAssetSelection::all(), folder.tab, Scope::selectedItems));
    std::dynamic_pointer_cast<kestrum::FilesystemEndpoint>(folder.runtime.endpoint)
        ->setCapabilities(kestrum::MediaEndpointCapabilities::permanentlyDelete);
    const auto request = coordinator.makeRequest(items, MediaAssetSelection::kind(kestrum::MediaAssetKind::video),
                                                 folder.tab, Scope::selectedItems);
    EXPECT_FALSE(request);
    const auto permanent = coordinator.makeRequest(items, MediaAssetSelection::all(), folder.tab, Scope::focusedItem);
    ASSERT_TRUE(permanent);
    EXPECT_EQ(permanent->title, QStringLiteral("Delete Permanently"));
    EXPECT_EQ(permanent->informativeText, QStringLiteral("This action affects the focused item."));
}

} // namespace deletion_tests
} // namespace vantrel
