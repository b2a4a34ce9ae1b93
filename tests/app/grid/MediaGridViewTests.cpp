#include "app/grid/MediaGridView.h"

#include "Kestrum/core/Preferences.h"
#include "Kestrum/session/MediaSession.h"
#include "app/browser/BrowserStore.h"
#include "app/browser/MediaBrowserView.h"
#include "app/culling/CullingActionCoordinator.h"
#include "app/fullview/FullViewController.h"
#include "app/grid/MediaGridCollectionCoordinator.h"
#include "app/grid/MediaGridCollectionView.h"
#include "app/shell/WorkspacePreferences.h"
#include "app/state/AppState.h"
#include "app/state/BinPresetConfiguration.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "persistence/VantrelStore.h"
#include "persistence/records/BinPresetRecord.h"
#include "persistence/stores/BinPresetStore.h"
#include "persistence/stores/CustomOrderStore.h"
#include "tests/app/support/AppStateFixture.h"
#include "tests/app/support/FolderRuntimeContext.h"
#include "tests/app/support/TabItems.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace vantrel;
using vantrel::test::AppStateFixture;
using vantrel::test::names;
using vantrel::test::showItems;

namespace {

// The ids of the cells of these items in the tab's published snapshot.
BrowserItemID cellID(const TabContext& tab, const QString& name)
{
    return tab.browserStore().snapshot()->browserItemIDByRawRef().value(name);
}

MediaGridItemPresentation presentation(const TabContext& tab, const QString& name)
{
    const auto snapshot = tab.browserStore().snapshot();
    return snapshot->presentations()[size_t(snapshot->indexByID().value(name))];
}

QStringList selectedNames(const TabContext& tab)
{
    QStringList result;
    for (const auto& item : tab.browserStore().selectedSnapshotsCache())
        result << item.cullable.ref.rawValue;
    result.sort();
    return result;
}

// Puts a real folder source behind the tab (its items are not loaded).
void giveFolderSource(TabContext& tab, const test::TempFolder& folder)
{
    const test::FolderRuntime runtime = test::folderRuntime(folder.path());
    tab.setSourceSelection(runtime.selection);
    tab.setSourceContext(runtime.context());
    tab.setMediaSession(runtime.session);
}

} // namespace

TEST(MediaGridViewConfiguration, SettingsAndStateReachTheGridsConfiguration)
{
    const struct Case {
        const char* name;
        std::function<void(AppStateFixture&)> arrange;
        std::function<void(const MediaGridConfiguration&)> check;
    } cases[] = {
        {"defaults", [](AppStateFixture&) {},
         [](const MediaGridConfiguration& configuration) {
             EXPECT_EQ(configuration.thumbnailRequestIdentity, QStringLiteral("raw|embedded"));
             EXPECT_EQ(configuration.stateColors, GridHostSettings{}.stateColors());
             EXPECT_EQ(configuration.dragMode, GridDragMode::stackByDefault);
             EXPECT_EQ(configuration.arrangeStyle, GridArrangeStyle::gapAnimation);
             EXPECT_FALSE(configuration.showImageNumbers);
             EXPECT_FALSE(configuration.isZenMode);
             EXPECT_FALSE(configuration.isLoupeEnabled);
             EXPECT_TRUE(configuration.allowsKeyboardInteraction);
             EXPECT_FALSE(configuration.allowsMetadataEditing) << "no source";
             EXPECT_DOUBLE_EQ(configuration.minimumCellWidth, 160);
         }},
        {"thumbnail source and decoder",
         [](AppStateFixture& fixture) {
             fixture.preferences->setValue(QStringLiteral("image.thumbnailSourcePreference"),
                                           QStringLiteral("processed"));
             fixture.preferences->setValue(QStringLiteral("image.thumbnailRawDecoder"), QStringLiteral("full"));
         },
         [](const MediaGridConfiguration& configuration) {
             EXPECT_EQ(configuration.thumbnailRequestIdentity, QStringLiteral("processed|full"));
             EXPECT_EQ(configuration.thumbnailPreferences.assetPreference,
                       kestrum::ImageAssetPreference::processedThenRaw);
         }},
        {"drag mode, arrange style and colours",
         [](AppStateFixture& fixture) {
             fixture.preferences->setValue(QStringLiteral("grid.dragMode"), QStringLiteral("rearrangeByDefault"));
             fixture.preferences->setValue(QStringLiteral("grid.arrangeStyle"), QStringLiteral("dropIndicator"));
             fixture.preferences->setValue(QStringLiteral("grid.selectionBackgroundColor"), QStringLiteral("#FF8000"));
             fixture.preferences->setValue(QStringLiteral("grid.selectionBackgroundOpacity"), 1.7);
         },
         [](const MediaGridConfiguration& configuration) {
             EXPECT_EQ(configuration.dragMode, GridDragMode::rearrangeByDefault);
             EXPECT_EQ(configuration.arrangeStyle, GridArrangeStyle::dropIndicator);
             EXPECT_EQ(configuration.stateColors.selectionBackground, QColor(0xFF, 0x80, 0x00));
         }},
        {"unknown drag mode text",
         [](AppStateFixture& fixture) {
             fixture.preferences->setValue(QStringLiteral("grid.dragMode"), QStringLiteral("rearrange"));
         },
         [](const MediaGridConfiguration& configuration) {
             EXPECT_EQ(configuration.dragMode, GridDragMode::stackByDefault);
         }},
        {"workspace: item size clamped, image numbers, zen, loupe",
         [](AppStateFixture& fixture) {
             fixture.preferences->setValue(QStringLiteral("grid.itemSize"), 900.0);
             fixture.preferences->setValue(QStringLiteral("grid.showImageNumbers"), true);
             fixture.state().setIsGridZenMode(true);
             fixture.state().setIsLoupeModeEnabled(true);
         },
         [](const MediaGridConfiguration& configuration) {
             EXPECT_DOUBLE_EQ(configuration.minimumCellWidth, WorkspacePreferences::maximumGridItemSize);
             EXPECT_TRUE(configuration.showImageNumbers);
             EXPECT_TRUE(configuration.isZenMode);
             EXPECT_TRUE(configuration.isLoupeEnabled);
         }},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        AppStateFixture fixture;
        testCase.arrange(fixture);
        MediaGridView grid(fixture.state(), fixture.state().tabManager().currentTab());
        testCase.check(grid.makeConfiguration());
    }
}

TEST(MediaGridViewConfiguration, SourcesAndTabStateDecideEditingLoupeAndKeys)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    const auto tab = state.tabManager().currentTab();
    test::TempFolder folder;
    giveFolderSource(*tab, folder);
    state.setIsLoupeModeEnabled(true);
    MediaGridView grid(state, tab);
    EXPECT_TRUE(grid.makeConfiguration().allowsMetadataEditing) << "a folder takes metadata";

    tab->setIsRenaming(true);
    EXPECT_FALSE(grid.makeConfiguration().allowsMetadataEditing) << "not while renaming";
    tab->setIsRenaming(false);

    tab->setSeparatesRAWAndNonRAW(true);
    EXPECT_TRUE(grid.makeConfiguration().showsSeparateRepresentations);
    EXPECT_FALSE(grid.makeConfiguration().isLoupeEnabled) << "no loupe over separate files";
    tab->setSeparatesRAWAndNonRAW(false);

    showItems(*tab, {"a", "b"});
    tab->setGridGroupingKey(GridGroupingKey::visualSimilarity);
    ASSERT_TRUE(tab->isVisualSimilarityGroupingPending());
    EXPECT_FALSE(grid.makeConfiguration().allowsKeyboardInteraction);
    EXPECT_TRUE(grid.collectionView()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST(MediaGridViewValue, TheValueCarriesTheTabsSnapshotCountersAndSource)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    const auto tab = state.tabManager().currentTab();
    test::TempFolder folder;
    giveFolderSource(*tab, folder);
    showItems(*tab, {"a", "b"}, {"b"});
    tab->setSavedGridScrollOffset(420);
    tab->incrementBrowserScrollResetID();
    tab->setGridStackExpansionAnimationVersion(7);
    state.setGridFocusRequestID(5);
    state.setCentersGridSelectionOnFocus(true);
    MediaGridView grid(state, tab);

    const MediaGridCollection value = grid.makeCollection();
    EXPECT_EQ(value.presentationSnapshot, tab->browserStore().snapshot());
    EXPECT_EQ(value.presentationSnapshot->presentations().size(), 2u);
    EXPECT_DOUBLE_EQ(value.savedScrollOffset, 420);
    EXPECT_EQ(value.browserScrollResetID, tab->browserScrollResetID());
    EXPECT_EQ(value.stackExpansionAnimationVersion, std::optional<qint64>(7));
    EXPECT_EQ(value.focusRequestID, 5);
    EXPECT_TRUE(value.centersSelectionOnFocus);
    EXPECT_EQ(value.mediaSession, tab->mediaSession());
    EXPECT_EQ(value.sourceEndpoint, tab->sourceContext()->endpoint);
    EXPECT_EQ(value.sourceTabID, tab->id());
    EXPECT_EQ(value.operationFailureMessages, tab->itemOperationFailureMessages());

    // A tab without a source gives no endpoint.
    const auto empty = TabContext::create();
    MediaGridView emptyGrid(state, empty);
    EXPECT_EQ(emptyGrid.makeCollection().sourceEndpoint, nullptr);
    EXPECT_EQ(emptyGrid.makeCollection().mediaSession, nullptr);
}

TEST(MediaGridViewUpdates, ABurstOfChangesIsOneUpdate)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    const auto tab = state.tabManager().currentTab();
    MediaGridView grid(state, tab);
    QCoreApplication::processEvents();
    const int before = grid.updateCount();

    showItems(*tab, {"a", "b", "c"}, {"a"});
    tab->setSavedGridScrollOffset(80);
    tab->incrementBrowserScrollResetID();
    state.setIsGridZenMode(true);
    state.workspacePreferences().setShowGridImageNumbers(true);
    EXPECT_EQ(grid.updateCount(), before) << "nothing reaches the grid within the turn";
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.updateCount(), before + 1);

    // A stored setting changed elsewhere is one more update; an unrelated
    // key is none.
    fixture.preferences->setValue(QStringLiteral("unrelated.key"), true);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.updateCount(), before + 1);
    fixture.preferences->setValue(QStringLiteral("grid.arrangeStyle"), QStringLiteral("dropIndicator"));
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.updateCount(), before + 2);
    EXPECT_EQ(grid.makeConfiguration().arrangeStyle, GridArrangeStyle::dropIndicator);
}

TEST(MediaGridViewHandlers, SelectionScrollFocusAndOpeningReachTheTab)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    const auto tab = state.tabManager().currentTab();
    showItems(*tab, {"a", "b", "c"});
    MediaGridView grid(state, tab);
    const MediaGridHandlers handlers = grid.makeHandlers();

    // An anchor outside the set gives way to the first selected in display order.
    handlers.selectionChanged({cellID(*tab, "c"), cellID(*tab, "b")}, cellID(*tab, "a"));
    EXPECT_EQ(selectedNames(*tab), (QStringList{"b", "c"}));
    EXPECT_EQ(tab->browserStore().snapshot()->selection().anchorID, cellID(*tab, "b"));
    EXPECT_TRUE(tab->hasUserEstablishedFocus());
    handlers.selectionChanged({cellID(*tab, "a"), cellID(*tab, "c")}, cellID(*tab, "c"));
    EXPECT_EQ(tab->browserStore().snapshot()->selection().anchorID, cellID(*tab, "c"));
    handlers.selectionChanged({}, std::nullopt);
    EXPECT_TRUE(selectedNames(*tab).isEmpty());
    EXPECT_EQ(tab->browserStore().snapshot()->selection().anchorID, std::nullopt);

    handlers.scrollOffsetChanged(312.5);
    EXPECT_DOUBLE_EQ(tab->savedGridScrollOffset(), 312.5);
    EXPECT_DOUBLE_EQ(grid.makeCollection().savedScrollOffset, 312.5);

    state.requestGridFocus(true);
    ASSERT_TRUE(state.centersGridSelectionOnFocus());
    handlers.focusRequestHandled(state.gridFocusRequestID());
    EXPECT_FALSE(state.centersGridSelectionOnFocus());

    handlers.openItem(presentation(*tab, "b"));
    EXPECT_TRUE(fixture.fullView->isPresented());

    // Handlers outliving the host do nothing.
    MediaGridHandlers orphaned;
    {
        MediaGridView shortLived(state, tab);
        orphaned = shortLived.makeHandlers();
    }
    orphaned.scrollOffsetChanged(1);
    EXPECT_DOUBLE_EQ(tab->savedGridScrollOffset(), 312.5);
}

TEST(MediaGridViewHandlers, CellControlsActOnTheSelectionOrTheClickedItem)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    const auto tab = state.tabManager().currentTab();
    showItems(*tab, {"a", "b", "c", "d"}, {"a", "b", "c"});
    MediaGridView grid(state, tab);
    const MediaGridItemActions actions = grid.makeHandlers().actions;

    actions.setRating(presentation(*tab, "b"), 4);
    ASSERT_EQ(fixture.culling->calls.size(), 1u);
    EXPECT_EQ(fixture.culling->calls[0].command, CullingActionCommand(cullingcommand::ToggleRating{4}));
    QStringList targets = names(fixture.culling->calls[0].context.snapshots);
    targets.sort();
    EXPECT_EQ(targets, (QStringList{"a", "b", "c"}));

    actions.toggleFlag(presentation(*tab, "d"));
    ASSERT_EQ(fixture.culling->calls.size(), 2u);
    EXPECT_EQ(fixture.culling->calls[1].command, CullingActionCommand(cullingcommand::ToggleFlag{}));
    EXPECT_EQ(names(fixture.culling->calls[1].context.snapshots), QStringList{"d"});
    EXPECT_EQ(selectedNames(*tab), (QStringList{"a", "b", "c"})) << "the selection stays";

    const struct Case {
        const char* name;
        std::function<void()> act;
        CullingActionCommand command;
    } cases[] = {
        {"colour label", [&] { actions.setColorLabel(presentation(*tab, "d"), kestrum::ColorLabel::red); },
         cullingcommand::SetColorLabel{kestrum::ColorLabel::red}},
        {"favourite", [&] { actions.toggleFavorite(presentation(*tab, "d")); }, cullingcommand::ToggleFavorite{}},
        {"reject", [&] { actions.toggleReject(presentation(*tab, "d")); }, cullingcommand::ToggleReject{}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const size_t before = fixture.culling->calls.size();
        testCase.act();
        ASSERT_EQ(fixture.culling->calls.size(), before + 1);
        EXPECT_EQ(fixture.culling->calls.back().command, testCase.command);
        EXPECT_EQ(fixture.culling->calls.back().context.tab, tab);
    }
}

TEST(MediaGridViewHandlers, ArrangeDropsMoveAndSelectTheDraggedItems)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    const auto tab = state.tabManager().currentTab();
    showItems(*tab, {"a", "b", "c", "d"}, {"d"});
    MediaGridView grid(state, tab);
    const MediaGridHandlers handlers = grid.makeHandlers();
    const std::vector<QString> section{"a", "b", "c", "d"};

    EXPECT_FALSE(handlers.arrangeDrop(section, std::nullopt, section)) << "moving the whole section changes nothing";
    EXPECT_FALSE(handlers.arrangeDrop({"x"}, QStringLiteral("a"), section)) << "unknown ids are ignored";

    EXPECT_TRUE(handlers.arrangeDrop({"c", "d"}, QStringLiteral("a"), section));
    EXPECT_EQ(tab->browserStore().snapshot()->ids(), (std::vector<QString>{"c", "d", "a", "b"}));
    EXPECT_EQ(selectedNames(*tab), (QStringList{"c", "d"}));
    EXPECT_EQ(tab->browserStore().snapshot()->selection().anchorID, cellID(*tab, "c"));

    // Two ids of one item carry it once; unknown ids carry nothing.
    EXPECT_EQ(names(handlers.dragSnapshots({"b", "b", "zz", "a"})), (QStringList{"b", "a"}));
}

TEST(MediaGridViewHandlers, ArrowKeysGiveDirectionsAlsoWithShift)
{
    const QString up(QChar(0xF700)), down(QChar(0xF701)), left(QChar(0xF702)), right(QChar(0xF703));
    const struct Case {
        KeyGesture gesture;
        std::optional<MediaGridNavigationDirection> expected;
    } cases[] = {
        {{up, {}}, MediaGridNavigationDirection::up},
        {{down, {}}, MediaGridNavigationDirection::down},
        {{left, KeyModifierSet::shift}, MediaGridNavigationDirection::left},
        {{right, KeyModifierSet::shift}, MediaGridNavigationDirection::right},
        {{right, KeyModifierSet::command}, std::nullopt},
        {{QStringLiteral("a"), {}}, std::nullopt},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.gesture.displayString().toStdString());
        EXPECT_EQ(MediaGridView::navigationDirection(testCase.gesture), testCase.expected);
    }
}

TEST(MediaGridViewHandlers, AStarOnAFolderItemLandsInTheFile)
{
    AppStateFixture fixture;
    fixture.dependencies.cullingActionCoordinator = std::make_shared<CullingActionCoordinator>();
    AppState& state = fixture.state();
    const auto tab = state.tabManager().currentTab();
    test::TempFolder folder;
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(folder.filePath(QStringLiteral("a.jpg")), "JPEG"));
    giveFolderSource(*tab, folder);
    const auto items = tab->mediaSession()->loadCullables();
    tab->replaceSourceSnapshots(items, items, {}, std::nullopt);
    ASSERT_EQ(tab->browserStore().snapshot()->presentations().size(), 1u);
    MediaGridView grid(state, tab);

    const MediaGridItemPresentation cell = tab->browserStore().snapshot()->presentations().front();
    grid.makeHandlers().actions.setRating(cell, 3);
    const kestrum::CullableRef ref = cell.snapshot.cullable.ref;
    const auto rating = [&]() -> std::optional<std::int64_t> {
        const auto item = tab->mediaSession()->cullable(ref);
        if (!item || !item->details || !item->details->metadata)
            return std::nullopt;
        return item->details->metadata->payload.workflow.rating;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return rating() == 3; }, 10000));

    const QString exiftool = QStandardPaths::findExecutable(QStringLiteral("exiftool"));
    ASSERT_FALSE(exiftool.isEmpty());
    // The write ends after the session took the value; wait for the file.
    QString written;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            QProcess process;
            process.start(exiftool, {QStringLiteral("-s3"), QStringLiteral("-XMP-xmp:Rating"),
                                     folder.filePath(QStringLiteral("a.jpg"))});
            process.waitForFinished(30000);
            written = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
            return written == QStringLiteral("3");
        },
        15000))
        << written.toStdString();
}

TEST(MediaGridViewInBrowser, TheBrowserShowsTheTabsGridAndRefusesSourcesDuringAGridDrag)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    const auto tab = state.tabManager().currentTab();
    test::TempFolder folder;
    giveFolderSource(*tab, folder);
    showItems(*tab, {"a", "b"});
    kestrum::MediaStatistics statistics;
    statistics.totalItems = 2;
    tab->setStatistics(statistics);
    MediaBrowserView browser(state, tab);
    browser.resize(800, 600);
    browser.show();
    ASSERT_EQ(browser.currentPage(), browser.gridPage());
    EXPECT_EQ(browser.gridPage()->tab(), tab);
    EXPECT_TRUE(browser.gridPage()->collectionView()->isVisible());
    EXPECT_EQ(browser.gridPage()->coordinator().collectionView(), browser.gridPage()->collectionView());

    QDir().mkpath(folder.filePath(QStringLiteral("in")));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(folder.filePath(QStringLiteral("in")))});
    const auto enter = [&] {
        QDragEnterEvent event(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&browser, &event);
        return event.isAccepted();
    };
    emit browser.gridPage()->dragSessionDidBegin();
    EXPECT_FALSE(enter()) << "no source drop while items are dragged out of the grid";
    EXPECT_FALSE(browser.isSourceDropTargeted());
    emit browser.gridPage()->dragSessionDidEnd();
    EXPECT_TRUE(enter());
}

TEST(MediaGridViewValue, BinBadgesShowAssignmentsWaitingForReviewInTheActivePreset)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    state.bootstrapPersistenceStore();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.isBootstrappingPersistenceStore(); }, 10000));
    ASSERT_TRUE(state.persistenceStore());
    const auto tab = state.tabManager().currentTab();
    showItems(*tab, {"a", "b", "c"});

    BinPresetConfiguration configuration;
    configuration.transferTiming = BinTransferTiming::reviewAndRunLater;
    BinDefinition keep;
    keep.id = QUuid::createUuid();
    keep.name = QStringLiteral("Keep");
    BinDefinition client;
    client.id = QUuid::createUuid();
    client.name = QStringLiteral("Client");
    configuration.bins = {keep, client};
    const auto encoded = [](const BinPresetConfiguration& value) {
        nlohmann::json json;
        to_json(json, value);
        return QByteArray::fromStdString(json.dump());
    };
    const QUuid presetID = QUuid::createUuid();
    const QUuid otherPresetID = QUuid::createUuid();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    auto& presets = *state.persistenceStore()->binPresets;
    presets.addPreset({presetID, QStringLiteral("Review"), encoded(configuration), true, now, now});
    presets.addPreset({otherPresetID, QStringLiteral("Other"), encoded(configuration), false, now, now});
    QHash<kestrum::CullableRef, PendingBinAssignment> pending;
    pending.insert(test::tabItem("a").cullable.ref, {presetID, client.id});
    pending.insert(test::tabItem("b").cullable.ref, {otherPresetID, keep.id});
    tab->setPendingBinAssignments(pending);
    MediaGridView grid(state, tab);

    const QHash<QString, BinAssignmentBadge> expected{{QStringLiteral("a"), {2, QStringLiteral("Client")}}};
    EXPECT_EQ(grid.makeCollection().binAssignmentBadges, expected) << "only the active preset's assignment";

    // Transfers that run at once leave nothing to review.
    configuration.transferTiming = BinTransferTiming::immediately;
    presets.updatePreset({presetID, QStringLiteral("Review"), encoded(configuration), true, now, now});
    EXPECT_TRUE(grid.makeCollection().binAssignmentBadges.isEmpty());
}

TEST(MediaGridViewHandlers, StackDropsCarryTheDraggedItemsOntoTheTargetOnce)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    const auto tab = state.tabManager().currentTab();
    test::TempFolder folder;
    giveFolderSource(*tab, folder);
    showItems(*tab, {"a", "b", "c"});
    MediaGridView grid(state, tab);
    const MediaGridHandlers handlers = grid.makeHandlers();

    handlers.stackDrop({"b"}, QStringLiteral("b"));
    EXPECT_TRUE(fixture.stacks->calls.empty()) << "an item dropped on itself";
    handlers.stackDrop({"c", "b", "c", "zz", "a"}, QStringLiteral("b"));
    ASSERT_EQ(fixture.stacks->calls.size(), 1u);
    EXPECT_EQ(fixture.stacks->calls[0].operation, QStringLiteral("stackDroppedItems"));
    EXPECT_EQ(names(fixture.stacks->calls[0].items), (QStringList{"c", "a"}));

    tab->setSeparatesRAWAndNonRAW(true);
    handlers.stackDrop({"a"}, QStringLiteral("b"));
    EXPECT_EQ(fixture.stacks->calls.size(), 1u) << "no stacking while files are shown apart";
}

TEST(MediaGridViewHandlers, AnArrangedOrderIsStoredForTheSource)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    state.bootstrapPersistenceStore();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.isBootstrappingPersistenceStore(); }, 10000));
    ASSERT_TRUE(state.persistenceStore());
    const auto tab = state.tabManager().currentTab();
    test::TempFolder folder;
    giveFolderSource(*tab, folder);
    showItems(*tab, {"a", "b", "c"});
    MediaGridView grid(state, tab);

    ASSERT_TRUE(grid.makeHandlers().arrangeDrop({"c"}, QStringLiteral("a"), {"a", "b", "c"}));
    const QString key = *tab->sourceIdentityKey();
    auto& orders = *state.persistenceStore()->customOrders;
    EXPECT_TRUE(QTest::qWaitFor([&] { return orders.fetchCustomOrders(key).size() == 3; }, 5000));
    const QHash<QString, qint64> stored = orders.fetchCustomOrders(key);
    QStringList order = stored.keys();
    std::sort(order.begin(), order.end(), [&](const QString& a, const QString& b) { return stored[a] < stored[b]; });
    ASSERT_EQ(order.size(), 3);
    EXPECT_TRUE(order[0].endsWith(QStringLiteral("c")) && order[1].endsWith(QStringLiteral("a")))
        << order.join(',').toStdString();
}
