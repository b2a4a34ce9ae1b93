#include "Kestrum/endpoint/MediaEndpointCapabilities.h"

#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "Kestrum/model/ScopedURL.h"
#include "Kestrum/session/MediaSession.h"
#include "Kestrum/xmp/XMPPayload.h"
#include "app/browser/MetadataActionCoordinator.h"
#include "app/fullview/CropClipboardPayload.h"
#include "app/shell/AppPresentationState.h"
#include "app/state/AppState.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "tests/app/support/AppStateFixture.h"
#include "tests/app/support/FolderRuntimeContext.h"
#include "tests/app/support/TabItems.h"
#include "tests/app/support/TrashHome.h"
#include "tests/support/TestSupport.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::test::AppStateFixture;

namespace {

// Opens `folder` as the tab's folder source, loads its items and shows them
// all, selecting `selected` (file names).
std::shared_ptr<kestrum::FilesystemEndpoint> openFolderItems(TabContext& tab, const test::TempFolder& folder,
                                                             const QStringList& selected)
{
    const test::FolderRuntime runtime = test::folderRuntime(folder.path());
    const auto& session = runtime.session;
    tab.setSourceContext(runtime.context());
    tab.setMediaSession(session);
    const std::vector<kestrum::SessionCullable> items = session->loadCullables();
    tab.browserStore().replaceSourceSnapshots(items);
    tab.browserStore().setProjectedSnapshots(items);
    tab.applyProjection();
    QSet<QString> refs;
    std::optional<QString> anchor;
    for (const kestrum::SessionCullable& item : items) {
        for (const QString& name : selected) {
            const bool named = std::any_of(
                item.cullable.assets.begin(), item.cullable.assets.end(),
                [&](const kestrum::MediaAsset& asset) { return asset.ref.rawValue.endsWith(QLatin1Char('/') + name); });
            if (named) {
                refs.insert(item.cullable.ref.rawValue);
                if (!anchor)
                    anchor = item.cullable.ref.rawValue;
            }
        }
    }
    tab.selectRawRefs(refs, anchor);
    return runtime.endpoint;
}

// The shown item whose reference ends in `/name`.
kestrum::SessionCullable itemNamed(const TabContext& tab, const QString& name)
{
    for (const kestrum::SessionCullable& item : tab.browserStore().snapshot()->snapshots()) {
        if (item.cullable.ref.rawValue.endsWith(QLatin1Char('/') + name))
            return item;
    }
    ADD_FAILURE() << "no item " << name.toStdString();
    return {};
}

kestrum::StackDisplayItem stackRow(const kestrum::SessionCullable& item)
{
    kestrum::StackDisplayItem row;
    row.snapshot = item;
    return row;
}

bool isWritable(const QString& path)
{
    return QFile::permissions(path) & QFileDevice::WriteOwner;
}

void lockFile(const QString& path)
{
    QFile::setPermissions(path, QFile::permissions(path) & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser |
                                                             QFileDevice::WriteGroup | QFileDevice::WriteOther));
}

} // namespace

TEST(DeletionBrokering, ConfirmedDeletionsTrashOrDeleteAndLeaveLockedItemsOut)
{
    struct Case {
        const char* name;
        bool trash;
        int button;
        const char* title;
        QStringList removed;
    };
    const QStringList all{QStringLiteral("a.jpg"), QStringLiteral("b.jpg")};
    const Case cases[] = {
        {"trash", true, 0, "Move to Trash", all},
        {"permanent", false, 0, "Delete Permanently", all},
        {"cancelled", true, 1, "Move to Trash", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TrashHome dataHome;
        test::TempFolder folder;
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
            folder.write(QString::fromUtf8(name), "jpeg");
        lockFile(folder.filePath(QStringLiteral("c.jpg")));
        AppStateFixture fixture;
        fixture.alerts->script({c.button});
        AppState& state = fixture.state();
        const auto tab = state.tabManager().currentTab();
        const auto endpoint = openFolderItems(*tab, folder, {"a.jpg", "b.jpg", "c.jpg"});
        if (!c.trash)
            endpoint->setCapabilities(endpoint->capabilities().subtracting(kestrum::MediaEndpointCapabilities::trash));

        // A cancelled confirmation still counts as handled.
        EXPECT_TRUE(state.deleteTargets(std::nullopt));
        ASSERT_EQ(fixture.alerts->requests.size(), 1u);
        const AlertRequest& alert = fixture.alerts->requests.front();
        EXPECT_EQ(alert.message, QString::fromUtf8(c.title));
        // The locked item is not among the affected ones.
        EXPECT_EQ(alert.informativeText, QStringLiteral("This action affects the selected items."));
        EXPECT_EQ(alert.buttons, (QStringList{QString::fromUtf8(c.title), QStringLiteral("Cancel")}));
        EXPECT_EQ(alert.style, AlertRequest::Style::warning);

        if (!c.removed.isEmpty()) {
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    return std::none_of(c.removed.begin(), c.removed.end(),
                                        [&](const QString& name) { return QFile::exists(folder.filePath(name)); });
                },
                5000));
        } else {
            QTest::qWait(50);
        }
        for (const QString& name : all)
            EXPECT_EQ(QFile::exists(folder.filePath(name)), !c.removed.contains(name)) << name.toStdString();
        EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("c.jpg"))));
        EXPECT_EQ(dataHome.trashedFiles(), c.trash && !c.removed.isEmpty() ? c.removed : QStringList{});
    }
}

TEST(DeletionBrokering, ConfirmationFollowsThePreferenceAndPerKindNeedsMatchingFiles)
{
    test::TrashHome dataHome;
    test::TempFolder folder;
    folder.write(QStringLiteral("a.jpg"), "jpeg");
    AppStateFixture fixture;
    fixture.preferences->setValue(AppState::confirmBeforeDeletingKey, false);
    AppState& state = fixture.state();
    const auto tab = state.tabManager().currentTab();
    openFolderItems(*tab, folder, {"a.jpg"});

    // Only a processed file: deleting the RAW files forms no request.
    EXPECT_FALSE(state.deleteTargets(kestrum::MediaAssetKind::raw));
    EXPECT_TRUE(fixture.alerts->requests.empty());

    EXPECT_TRUE(state.deleteTargets(kestrum::MediaAssetKind::processed));
    EXPECT_TRUE(fixture.alerts->requests.empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(folder.filePath(QStringLiteral("a.jpg"))); }, 5000));
    EXPECT_EQ(dataHome.trashedFiles(), QStringList{QStringLiteral("a.jpg")});
}

TEST(DeletionBrokering, WithoutATabOrTargetsNothingIsAsked)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    // A tab without a source: no request, nothing shown.
    EXPECT_FALSE(state.deleteTargets(std::nullopt));
    EXPECT_FALSE(state.deleteAllRejected());
    EXPECT_TRUE(fixture.alerts->requests.empty());
}

TEST(LockCommands, TheLockKeyLocksAMixedSelectionAndUnlocksAnAllLockedOne)
{
    test::TempFolder folder;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        folder.write(QString::fromUtf8(name), "jpeg");
    lockFile(folder.filePath(QStringLiteral("a.jpg")));
    lockFile(folder.filePath(QStringLiteral("b.jpg")));
    AppStateFixture fixture;
    AppState& state = fixture.state();
    const auto tab = state.tabManager().currentTab();
    openFolderItems(*tab, folder, {"a.jpg", "b.jpg", "c.jpg"});

    EXPECT_TRUE(state.toggleLock());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !isWritable(folder.filePath(QStringLiteral("c.jpg"))); }, 5000));
    EXPECT_FALSE(isWritable(folder.filePath(QStringLiteral("a.jpg"))));
    EXPECT_TRUE(tab->hasUserEstablishedFocus());

    // Reload so the items show as locked, then the key unlocks them all.
    openFolderItems(*tab, folder, {"a.jpg", "b.jpg", "c.jpg"});
    EXPECT_TRUE(state.toggleLock());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return isWritable(folder.filePath(QStringLiteral("a.jpg"))) &&
                   isWritable(folder.filePath(QStringLiteral("b.jpg"))) &&
                   isWritable(folder.filePath(QStringLiteral("c.jpg")));
        },
        5000));
    EXPECT_FALSE(fixture.state().presentationState().gridOperationErrorMessage());
}

TEST(LockCommands, LockInTheFullViewActsOnTheFocusedItemOnly)
{
    test::TempFolder folder;
    for (const char* name : {"a.jpg", "b.jpg"})
        folder.write(QString::fromUtf8(name), "jpeg");
    AppStateFixture fixture;
    AppState& state = fixture.state();
    const auto tab = state.tabManager().currentTab();
    openFolderItems(*tab, folder, {"a.jpg", "b.jpg"});
    fixture.fullView->present(tab, itemNamed(*tab, QStringLiteral("b")), std::nullopt);

    state.setLockOnTargets(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !isWritable(folder.filePath(QStringLiteral("b.jpg"))); }, 5000));
    EXPECT_TRUE(isWritable(folder.filePath(QStringLiteral("a.jpg"))));
}

TEST(LockCommands, TheSameErrorTwiceNotifiesOnce)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    QSignalSpy changes(&state.presentationState(), &AppPresentationState::gridOperationErrorMessageChanged);
    state.reportGridOperationError(QStringLiteral("Some files could not be locked."));
    state.reportGridOperationError(QStringLiteral("Some files could not be locked."));
    EXPECT_EQ(changes.count(), 1);
}

TEST(StackCommands, CommandsStartOnlyOnTabsThatCanStack)
{
    test::TempFolder folder;
    for (const char* name : {"a.jpg", "b.jpg"})
        folder.write(QString::fromUtf8(name), "jpeg");
    AppStateFixture fixture;
    AppState& state = fixture.state();
    const auto tab = state.tabManager().currentTab();
    const auto endpoint = openFolderItems(*tab, folder, {"a.jpg", "b.jpg"});
    const auto items = tab->browserStore().snapshot()->snapshots();
    const std::vector<kestrum::SessionCullable> one{items.front()};

    EXPECT_FALSE(state.createStack(one, tab));
    EXPECT_TRUE(state.createStack(items, tab));
    EXPECT_TRUE(state.removeFromStack(one, tab));
    EXPECT_TRUE(state.dissolveStacks(one, tab));
    EXPECT_FALSE(state.stackDroppedItems(stackRow(items.front()), {}, tab));
    EXPECT_TRUE(state.stackDroppedItems(stackRow(items.front()), {items.back()}, tab));
    QTest::qWait(20);
    ASSERT_EQ(fixture.stacks->calls.size(), 4u);
    EXPECT_EQ(fixture.stacks->calls[0].operation, QStringLiteral("createStack"));
    EXPECT_EQ(test::names(fixture.stacks->calls[0].items), test::names(items));
    EXPECT_EQ(fixture.stacks->calls[3].operation, QStringLiteral("stackDroppedItems"));
    EXPECT_EQ(fixture.stacks->calls[3].tab, tab);

    // The refresh handed over reaches the state's tab refresh.
    fixture.stacks->calls[0].refresh(tab, tab->mediaSession(), {});
    EXPECT_EQ(fixture.sourceSessions->calls.size(), 1u);

    // List view, separated representations and sources without metadata
    // updates refuse every command.
    tab->setBrowserViewMode(BrowserViewMode::list);
    EXPECT_FALSE(state.createStack(items, tab));
    tab->setBrowserViewMode(BrowserViewMode::grid);
    tab->setSeparatesRAWAndNonRAW(true);
    EXPECT_FALSE(state.dissolveStacks(one, tab));
    tab->setSeparatesRAWAndNonRAW(false);
    endpoint->setCapabilities(endpoint->capabilities().subtracting(kestrum::MediaEndpointCapabilities::updateMetadata));
    EXPECT_FALSE(state.removeFromStack(one, tab));
    QTest::qWait(20);
    EXPECT_EQ(fixture.stacks->calls.size(), 4u);
}

TEST(ClipboardCommands, IPTCCopiesFromOneLoadedItemAndPastesOntoTheSelection)
{
    test::TempFolder folder;
    for (const char* name : {"a.jpg", "b.jpg"})
        folder.write(QString::fromUtf8(name), "jpeg");
    AppStateFixture fixture;
    AppState& state = fixture.state();
    const auto tab = state.tabManager().currentTab();
    openFolderItems(*tab, folder, {"a.jpg", "b.jpg"});
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();

    // Two targets, or one without loaded metadata: nothing is copied.
    EXPECT_FALSE(state.copyIPTC());
    openFolderItems(*tab, folder, {"a.jpg"});
    EXPECT_FALSE(state.copyIPTC());

    // A source item with metadata goes to the clipboard as its record.
    kestrum::SessionCullable source = tab->browserStore().selectedSnapshotsCache().front();
    kestrum::CullableDetails details;
    kestrum::CullableMetadata metadata;
    metadata.payload.iptcCore.headline = QStringLiteral("Harbour at dawn");
    details.metadata = metadata;
    source.details = details;
    tab->browserStore().replaceSourceSnapshots({source, tab->browserStore().snapshot()->snapshots().back()});
    tab->browserStore().setProjectedSnapshots({source, tab->browserStore().snapshot()->snapshots().back()});
    tab->applyProjection();
    ASSERT_TRUE(fixture.metadata->copyIPTCPayload({source}, *clipboard));
    ASSERT_TRUE(clipboard->mimeData()->hasFormat(MetadataActionCoordinator::iptcPayloadPasteboardType));

    // Pasting onto b writes the headline into b's sidecar.
    openFolderItems(*tab, folder, {"b.jpg"});
    EXPECT_TRUE(state.pasteIPTC());
    const QString sidecar = folder.filePath(QStringLiteral("b.xmp"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(sidecar); }, 5000));
    QFile file(sidecar);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("Harbour at dawn"));
}

TEST(ClipboardCommands, CropPasteKeepsOnlyItemsThatCanCarryACrop)
{
    test::TempFolder folder;
    for (const char* name : {"a.jpg", "b.mov"})
        folder.write(QString::fromUtf8(name), "data");
    AppStateFixture fixture;
    AppState& state = fixture.state();
    const auto tab = state.tabManager().currentTab();
    openFolderItems(*tab, folder, {"b.mov"});
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    EXPECT_FALSE(state.pasteCrop());

    CropClipboardPayload{0.1, 0.2, 0.9, 0.8, 0, std::nullopt}.write(*clipboard);
    ASSERT_TRUE(CropClipboardPayload::read(*clipboard));
    // A video alone cannot carry a crop.
    EXPECT_FALSE(state.canPasteCrop());
    EXPECT_FALSE(state.pasteCrop());

    openFolderItems(*tab, folder, {"a.jpg", "b.mov"});
    EXPECT_TRUE(state.canPasteCrop());
    EXPECT_TRUE(state.pasteCrop());
    const QString sidecar = folder.filePath(QStringLiteral("a.xmp"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(sidecar); }, 5000));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("b.xmp"))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fixture.fullView->isSavingCrop(); }, 5000));
}

TEST(CropEditing, TheCropKeyNeedsThePresentedFullViewOutsideZenMode)
{
    test::TempFolder folder;
    folder.write(QStringLiteral("a.jpg"), "jpeg");
    AppStateFixture fixture;
    AppState& state = fixture.state();
    const auto tab = state.tabManager().currentTab();
    const auto endpoint = openFolderItems(*tab, folder, {"a.jpg"});

    state.toggleCropEditing();
    EXPECT_FALSE(fixture.fullView->cropState().isActive);

    fixture.fullView->present(tab, std::nullopt, std::nullopt);
    fixture.fullView->setIsZenMode(true);
    state.toggleCropEditing();
    EXPECT_FALSE(fixture.fullView->cropState().isActive);
    fixture.fullView->setIsZenMode(false);

    // The IPTC editor's guard decides when the edit starts.
    std::function<void()> held;
    state.setIPTCNavigationHandler([&held](std::function<void()> proceed) {
        held = std::move(proceed);
        return true;
    });
    state.toggleCropEditing();
    EXPECT_FALSE(fixture.fullView->cropState().isActive);
    ASSERT_TRUE(held);
    held();
    EXPECT_TRUE(fixture.fullView->cropState().isActive);

    // Without metadata updates an active edit still ends; the commit writes
    // the crop through the session.
    endpoint->setCapabilities(endpoint->capabilities().subtracting(kestrum::MediaEndpointCapabilities::updateMetadata));
    EXPECT_FALSE(state.canEditCropInFullView());
    fixture.fullView->updateCropEdit(QRectF(0.25, 0.25, 0.5, 0.5), 0);
    state.toggleCropEditing();
    EXPECT_FALSE(fixture.fullView->cropState().isActive);
    EXPECT_TRUE(fixture.fullView->isSavingCrop());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fixture.fullView->isSavingCrop(); }, 5000));
    EXPECT_FALSE(state.canEditCropInFullView());
}

TEST(CropEditing, CommittingWithoutASessionLeavesTheSavingFlagAlone)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    state.commitCrop(FullViewCropValue{}, test::tabItem(QStringLiteral("a")).cullable.ref);
    EXPECT_FALSE(fixture.fullView->isSavingCrop());
}

TEST(ItemCommandSheets, SheetsNeedItemsOrAnOpenSource)
{
    test::TempFolder folder;
    folder.write(QStringLiteral("a.jpg"), "jpeg");
    AppStateFixture fixture;
    AppState& state = fixture.state();
    const auto tab = state.tabManager().currentTab();
    state.presentDateRangeSelection();
    state.presentQuickWorkflow();
    EXPECT_FALSE(state.presentationState().dateRangeSelectionPresentation());
    EXPECT_FALSE(state.presentationState().quickWorkflowPresentation());

    openFolderItems(*tab, folder, {"a.jpg"});
    state.presentQuickWorkflow(std::vector<kestrum::SessionCullable>{});
    EXPECT_FALSE(state.presentationState().quickWorkflowPresentation());
    state.presentDateRangeSelection();
    state.presentQuickWorkflow();
    ASSERT_TRUE(state.presentationState().dateRangeSelectionPresentation());
    EXPECT_EQ(state.presentationState().dateRangeSelectionPresentation()->tab, tab);
    ASSERT_TRUE(state.presentationState().quickWorkflowPresentation());
    EXPECT_FALSE(state.presentationState().quickWorkflowPresentation()->snapshots);
}
