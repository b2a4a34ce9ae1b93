#include "app/transfer/CullableTransferCoordinator.h"

#include "Kestrum/core/Preferences.h"
#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "Kestrum/model/ScopedURL.h"
#include "Kestrum/session/MediaSession.h"
#include "app/browser/BrowserStore.h"
#include "app/sidebar/SourceSidebarState.h"
#include "app/tabs/TabContext.h"
#include "tests/app/support/ScriptedAlertPresenter.h"
#include "tests/app/support/TabItems.h"
#include "tests/app/transfer/TransferTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::test::ScriptedTransferCoordinator;

namespace {

std::shared_ptr<kestrum::FilesystemEndpoint> folderEndpoint(const QString& path, bool recursive = false)
{
    const QUrl url = QUrl::fromLocalFile(path);
    return std::make_shared<kestrum::FilesystemEndpoint>(
        kestrum::FilesystemEndpoint::Roots{std::make_shared<const kestrum::ScopedURL>(
            url, std::nullopt, false, url, kestrum::ScopedURL::AccessMode::direct)},
        recursive);
}

QStringList fileNames(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// A folder tab over `source` with a live session, a sidebar, a scripted
// coordinator and a destination folder.
class TransferFixture {
public:
    explicit TransferFixture(const QStringList& sourceFiles = {"a.jpg", "b.jpg", "c.jpg"}, bool recursive = false)
        : preferences(std::make_shared<kestrum::Preferences>(root.filePath("preferences.json"))),
          alerts(std::make_shared<test::ScriptedAlertPresenter>()), coordinator(nullptr, alerts, preferences),
          sidebar(std::make_shared<SourceSidebarState>())
    {
        QDir().mkpath(sourcePath());
        QDir().mkpath(destinationPath());
        for (const QString& name : sourceFiles)
            writeImage(sourcePath() + u'/' + name);
        endpoint = folderEndpoint(sourcePath(), recursive);
        session = kestrum::MediaSession::create(endpoint);
        session->loadCullables();
        tab = TabContext::create();
        const MediaSourceSelection selection{
            QStringLiteral("filesystem:") + sourcePath() + QStringLiteral(":recursive=false"), QStringLiteral("source"),
            sourcePath(), MediaSourceSelection::Filesystem{QUrl::fromLocalFile(sourcePath()), nullptr, recursive}};
        tab->setSourceSelection(selection);
        tab->setSourceContext(MediaSourceRuntimeContext{selection, endpoint, session});
        tab->setMediaSession(session);
        showSession();

        context.sourceSidebarState = sidebar;
        context.tabs = {tab};
        context.selectedTab = tab;
        context.applyCurrentSessionSnapshot = [this](const std::shared_ptr<kestrum::MediaSession>& applied,
                                                     const std::shared_ptr<TabContext>& appliedTab,
                                                     CullableTransferContext::Done done) {
            ++snapshotsApplied;
            EXPECT_EQ(applied, session);
            EXPECT_EQ(appliedTab, tab);
            showSession();
            done();
        };
        context.reloadTab = [this](const std::shared_ptr<TabContext>& reloaded, CullableTransferContext::Done done) {
            ++reloads;
            // A reload reads the source afresh; the tab's pending bin
            // assignments are dropped with its old items.
            reloaded->setPendingBinAssignments({});
            session->loadCullables();
            showSession();
            done();
        };
    }

    static void writeImage(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::gray);
        image.save(path, "JPEG");
    }

    QString sourcePath() const { return root.filePath("source"); }
    QString destinationPath() const { return root.filePath("destination"); }

    void showSession()
    {
        tab->browserStore().replaceSourceSnapshots(session->cullables());
        tab->browserStore().setProjectedSnapshots(session->cullables());
    }

    QStringList shownNames() const
    {
        QStringList names;
        for (const auto& item : tab->browserStore().sourceSnapshots())
            names << item.cullable.baseName.value_or(QString());
        names.sort();
        return names;
    }

    std::vector<kestrum::SessionCullable> items() const { return session->cullables(); }

    // Runs one transfer into `destination` and waits until it has ended.
    void transfer(bool move, std::optional<CullableTransferCoordinator::AssetSelections> selections = std::nullopt,
                  std::optional<std::vector<kestrum::SessionCullable>> chosen = std::nullopt,
                  std::optional<QString> destination = std::nullopt)
    {
        const QString folder = destination.value_or(destinationPath());
        destinationEndpoint = folderEndpoint(folder);
        bool finished = false;
        coordinator.transferItems(tab, chosen.value_or(items()), selections, move, destinationEndpoint,
                                  {destinationEndpoint->id(), QUrl::fromLocalFile(folder).toString()}, context,
                                  [&finished] { finished = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 20000));
        EXPECT_FALSE(sidebar->isPerformingMediaTransfer());
        EXPECT_FALSE(sidebar->mediaTransferProgress());
    }

    test::TempFolder root;
    std::shared_ptr<kestrum::Preferences> preferences;
    std::shared_ptr<test::ScriptedAlertPresenter> alerts;
    ScriptedTransferCoordinator coordinator;
    std::shared_ptr<SourceSidebarState> sidebar;
    std::shared_ptr<kestrum::FilesystemEndpoint> endpoint;
    std::shared_ptr<kestrum::FilesystemEndpoint> destinationEndpoint;
    std::shared_ptr<kestrum::MediaSession> session;
    std::shared_ptr<TabContext> tab;
    CullableTransferContext context;
    int snapshotsApplied = 0;
    int reloads = 0;
};

} // namespace

TEST(CullableTransfer, MoveTakesItemsOutOfTheGridAndPutsBackTheOneThatFailed)
{
    TransferFixture fixture;
    fixture.coordinator.outcomes.insert("b", kestrum::MediaOperationStatus::failed("Disk full"));
    bool wasBusy = false;
    QObject::connect(fixture.sidebar.get(), &SourceSidebarState::isPerformingMediaTransferChanged,
                     [&] { wasBusy = wasBusy || fixture.sidebar->isPerformingMediaTransfer(); });
    std::vector<std::optional<RunningActivityProgress>> progress;
    QObject::connect(fixture.sidebar.get(), &SourceSidebarState::mediaTransferProgressChanged,
                     [&] { progress.push_back(fixture.sidebar->mediaTransferProgress()); });

    fixture.transfer(true);

    EXPECT_TRUE(wasBusy);
    // Indeterminate first, then the run's counts, hidden at the end.
    ASSERT_EQ(progress.size(), 3u);
    EXPECT_EQ(progress[0], (RunningActivityProgress{"Move", std::nullopt, std::nullopt}));
    EXPECT_EQ(progress[1], (RunningActivityProgress{"Move", 0, 3}));
    EXPECT_FALSE(progress[2]);
    EXPECT_EQ(fileNames(fixture.destinationPath()), (QStringList{"a.jpg", "c.jpg"}));
    EXPECT_EQ(fileNames(fixture.sourcePath()), QStringList{"b.jpg"});
    // Removed before the run, then the session restored only b.
    EXPECT_EQ(fixture.snapshotsApplied, 2);
    EXPECT_EQ(fixture.shownNames(), QStringList{"b"});
    EXPECT_EQ(vantrel::test::toastMessage(*fixture.tab), QStringLiteral("b was not moved: Disk full"));
    EXPECT_EQ(fixture.sidebar->errorMessage(), QStringLiteral("1 selected items could not be transferred."));
    EXPECT_EQ(fixture.reloads, 0);

    ASSERT_EQ(fixture.coordinator.builds.size(), 1u);
    const auto& build = fixture.coordinator.builds.front();
    EXPECT_EQ(build.plan.name, "Move");
    EXPECT_EQ(build.plan.operation, kestrum::WorkflowTransferOperation::move);
    EXPECT_EQ(build.plan.filenameTemplate, "{FileName}");
    EXPECT_TRUE(build.plan.transferOptions.includeXmpSidecars);
    EXPECT_FALSE(build.plan.transferOptions.includeSourceMetadata);
    EXPECT_TRUE(build.plan.transferOptions.removeEmptySourceFolders);
    EXPECT_EQ(build.plan.transferOptions.xmpWritePolicy, kestrum::XMPWritePolicy::sidecarOnly);
    EXPECT_EQ(build.plan.transferOptions.collisionPolicy, kestrum::NameCollisionPolicy::skip);
    EXPECT_EQ(build.inputs.cullables.size(), 3u);
    EXPECT_EQ(build.inputs.sourceKind, kestrum::MediaEndpointKind::filesystem);
    EXPECT_EQ(build.inputs.sourceScope.rawValue, QDir::cleanPath(fixture.sourcePath()));
    EXPECT_EQ(build.inputs.sourceScope.endpointID, fixture.endpoint->id());
    EXPECT_EQ(build.inputs.destinationEndpoint, fixture.destinationEndpoint);
}

TEST(CullableTransfer, SkippedAndCancelledItemsAreToldApart)
{
    TransferFixture fixture;
    fixture.coordinator.outcomes.insert("a", kestrum::MediaOperationStatus::skipped("Exists"));
    fixture.coordinator.outcomes.insert("c", kestrum::MediaOperationStatus::cancelled());

    fixture.transfer(true);

    EXPECT_EQ(fileNames(fixture.destinationPath()), QStringList{"b.jpg"});
    EXPECT_EQ(fixture.shownNames(), (QStringList{"a", "c"}));
    EXPECT_EQ(vantrel::test::toastMessage(*fixture.tab), QStringLiteral("2 items were not moved and were restored."));
    // Skipped items are no failure; the cancelled one is.
    EXPECT_EQ(fixture.sidebar->errorMessage(), QStringLiteral("1 selected items could not be transferred."));
}

TEST(CullableTransfer, CopyLeavesTheSourceAndItsGridAlone)
{
    TransferFixture fixture;
    fixture.preferences->setValue("rename.extensionCase", "Uppercase");

    fixture.transfer(false);

    EXPECT_EQ(fileNames(fixture.destinationPath()), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_EQ(fileNames(fixture.sourcePath()), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_EQ(fixture.snapshotsApplied, 0);
    EXPECT_FALSE(vantrel::test::toastMessage(*fixture.tab));
    EXPECT_FALSE(fixture.sidebar->errorMessage());
    ASSERT_EQ(fixture.coordinator.builds.size(), 1u);
    EXPECT_EQ(fixture.coordinator.builds.front().plan.name, "Copy");
    EXPECT_EQ(fixture.coordinator.builds.front().plan.operation, kestrum::WorkflowTransferOperation::copy);
    EXPECT_EQ(fixture.coordinator.builds.front().plan.transferOptions.extensionCase,
              kestrum::WorkflowExtensionCaseOption::uppercase);
}

TEST(CullableTransfer, ItemsAlreadyInTheDestinationAreLeftOutAndReported)
{
    // Dropping on the folder the items come from transfers nothing.
    {
        TransferFixture fixture;
        fixture.transfer(true, std::nullopt, std::nullopt, fixture.sourcePath());
        EXPECT_EQ(fixture.coordinator.runCount, 0);
        EXPECT_TRUE(fixture.coordinator.builds.empty());
        EXPECT_EQ(fixture.sidebar->errorMessage(),
                  QStringLiteral("3 items already in the destination folder were left out."));
        EXPECT_EQ(fileNames(fixture.sourcePath()), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
    }
    // From a tab with subfolders into one of them: the items already there
    // stay, the others are moved.
    {
        TransferFixture fixture({"a.jpg", "b.jpg", "sub/c.jpg"}, true);
        ASSERT_EQ(fixture.items().size(), 3u);
        const QString sub = fixture.sourcePath() + "/sub";
        fixture.transfer(true, std::nullopt, std::nullopt, sub);
        EXPECT_EQ(fixture.coordinator.runCount, 1);
        EXPECT_EQ(fileNames(sub), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
        EXPECT_EQ(fixture.sidebar->errorMessage(),
                  QStringLiteral("1 item already in the destination folder was left out."));
        ASSERT_EQ(fixture.coordinator.builds.size(), 1u);
        EXPECT_EQ(fixture.coordinator.builds.front().inputs.cullables.size(), 2u);
    }
}

TEST(CullableTransfer, ExistingNamesAskHowToGoOn)
{
    struct Case {
        const char* name;
        int answer;                                         // -2: no alert expected
        std::optional<kestrum::NameCollisionPolicy> policy; // of the run; none: nothing ran
    };
    const Case cases[] = {
        {"overwrite", 0, kestrum::NameCollisionPolicy::overwrite},
        {"skip existing", 1, kestrum::NameCollisionPolicy::skip},
        {"keep both", 2, kestrum::NameCollisionPolicy::appendNumber},
        {"cancel", 3, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransferFixture fixture;
        TransferFixture::writeImage(fixture.destinationPath() + "/a.jpg");
        TransferFixture::writeImage(fixture.destinationPath() + "/b.jpg");
        fixture.alerts->script({c.answer});

        fixture.transfer(false);

        ASSERT_EQ(fixture.alerts->requests.size(), 1u);
        const AlertRequest& alert = fixture.alerts->requests.front();
        EXPECT_EQ(alert.message, "Items Already Exist");
        EXPECT_TRUE(alert.informativeText.contains(QStringLiteral("2 files")));
        EXPECT_TRUE(alert.informativeText.contains(QStringLiteral("1 destination folder")));
        EXPECT_EQ(alert.buttons.size(), 4);
        EXPECT_EQ(alert.buttons.front(), "Overwrite");
        EXPECT_EQ(alert.buttons.at(1), "Skip Existing");
        EXPECT_EQ(alert.buttons.back(), "Cancel");
        if (!c.policy) {
            EXPECT_EQ(fixture.coordinator.runCount, 0);
            EXPECT_FALSE(fixture.sidebar->errorMessage());
            EXPECT_FALSE(QFileInfo::exists(fixture.destinationPath() + "/c.jpg"));
            continue;
        }
        EXPECT_EQ(fixture.coordinator.runCount, 1);
        ASSERT_TRUE(fixture.coordinator.lastRun);
        const auto& create = *fixture.coordinator.lastRun->graph.nodes()
                                  .front()
                                  .operation()
                                  .steps()
                                  .back()
                                  .context()
                                  .as<kestrum::WorkflowCreateCullableStepContext>();
        EXPECT_EQ(create.collisionPolicy(), *c.policy);
    }
}

TEST(CullableTransfer, TheExtensionCaseDecidesWhichNamesCollide)
{
    struct Case {
        const char* stored;
        bool asks;
    };
    const Case cases[] = {{"Lowercase", true}, {"Don't Change", false}, {"Uppercase", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        TransferFixture fixture({"a.JPG"});
        TransferFixture::writeImage(fixture.destinationPath() + "/a.jpg");
        fixture.preferences->setValue("rename.extensionCase", c.stored);
        fixture.alerts->script({1});
        fixture.transfer(false);
        EXPECT_EQ(fixture.alerts->requests.size(), c.asks ? 1u : 0u);
        EXPECT_EQ(fixture.coordinator.runCount, 1);
    }
}

TEST(CullableTransfer, SingleFilesMovedOutOfAFolderReloadTheTabAndKeepPendingBins)
{
    TransferFixture fixture({"a.jpg", "b.jpg", "c.jpg"});
    QHash<QString, kestrum::CullableRef> refs;
    for (const auto& item : fixture.items())
        refs.insert(*item.cullable.baseName, item.cullable.ref);
    CullableTransferCoordinator::AssetSelections selections;
    selections.insert(refs.value("a"), kestrum::WorkflowMediaAssetSelection({"jpg"}));
    selections.insert(refs.value("c"), kestrum::WorkflowMediaAssetSelection({"jpg"}));
    QHash<kestrum::CullableRef, PendingBinAssignment> pending;
    pending.insert(refs.value("b"), PendingBinAssignment{});
    fixture.tab->setPendingBinAssignments(pending);

    fixture.transfer(true, selections);

    EXPECT_EQ(fixture.reloads, 1);
    EXPECT_EQ(fixture.tab->pendingBinAssignments(), pending);
    EXPECT_EQ(fileNames(fixture.destinationPath()), (QStringList{"a.jpg", "c.jpg"}));
    // One plan per item with a selection; the item without one is left out.
    ASSERT_EQ(fixture.coordinator.builds.size(), 2u);
    for (const auto& build : fixture.coordinator.builds) {
        EXPECT_EQ(build.inputs.cullables.size(), 1u);
        EXPECT_EQ(build.plan.mediaAssetSelection, kestrum::WorkflowMediaAssetSelection({"jpg"}));
        EXPECT_FALSE(build.plan.transferOptions.includeXmpSidecars);
        EXPECT_TRUE(build.plan.transferOptions.includeSourceMetadata);
        EXPECT_EQ(build.inputs.sourceScope.rawValue, fixture.tab->sourceSelection()->id);
    }
    ASSERT_TRUE(fixture.coordinator.lastRun);
    EXPECT_EQ(fixture.coordinator.lastRun->title, "Move");
    EXPECT_EQ(fixture.coordinator.lastRun->graph.nodes().size(), 2u);
    // No optimistic removal for single files.
    EXPECT_EQ(fixture.snapshotsApplied, 0);
}

TEST(CullableTransfer, FailuresBeforeTheRunEndInTheSidebarErrorLine)
{
    TransferFixture fixture;
    fixture.coordinator.buildFailure = QStringLiteral("This source cannot move items.");
    fixture.transfer(true);
    EXPECT_EQ(fixture.sidebar->errorMessage(), QStringLiteral("This source cannot move items."));
    EXPECT_EQ(fixture.coordinator.runCount, 0);
    EXPECT_EQ(fixture.shownNames(), (QStringList{"a", "b", "c"}));
}

TEST(CullableTransfer, NothingStartsWhileBusyWithoutSourceOrItems)
{
    TransferFixture fixture;
    fixture.sidebar->setIsPerformingMediaTransfer(true);
    bool finished = false;
    const auto destination = folderEndpoint(fixture.destinationPath());
    fixture.coordinator.transferItems(fixture.tab, fixture.items(), std::nullopt, true, destination,
                                      {destination->id(), fixture.destinationPath()}, fixture.context,
                                      [&] { finished = true; });
    EXPECT_TRUE(finished);
    EXPECT_TRUE(fixture.coordinator.builds.empty());
    fixture.sidebar->setIsPerformingMediaTransfer(false);

    fixture.transfer(true, std::nullopt, std::vector<kestrum::SessionCullable>{});
    EXPECT_TRUE(fixture.coordinator.builds.empty());
    EXPECT_FALSE(fixture.sidebar->errorMessage());

    fixture.tab->setSourceContext(std::nullopt);
    fixture.transfer(true);
    EXPECT_TRUE(fixture.coordinator.builds.empty());
}

TEST(CullableTransfer, RunProgressFollowsOnlyItsOwnRun)
{
    SourceSidebarState sidebar;
    const QUuid runID = QUuid::createUuid();
    kestrum::ScheduledMediaOperationRunSnapshot snapshot;
    snapshot.id = runID;
    snapshot.title = QStringLiteral("Move");
    snapshot.progress.totalUnitCount = 4;
    snapshot.progress.completedUnitCount = 1;
    CullableTransferCoordinator::reportRunProgress(runID, kestrum::MediaOperationSchedulerUpdate::runUpdated(snapshot),
                                                   sidebar);
    EXPECT_EQ(sidebar.mediaTransferProgress(), (RunningActivityProgress{"Move", 1, 4}));

    snapshot.id = QUuid::createUuid();
    snapshot.progress.completedUnitCount = 3;
    CullableTransferCoordinator::reportRunProgress(runID, kestrum::MediaOperationSchedulerUpdate::runUpdated(snapshot),
                                                   sidebar);
    CullableTransferCoordinator::reportRunProgress(
        runID, kestrum::MediaOperationSchedulerUpdate::operationStarted(runID, QUuid::createUuid()), sidebar);
    EXPECT_EQ(sidebar.mediaTransferProgress(), (RunningActivityProgress{"Move", 1, 4}));
}

TEST(CullableTransfer, DestinationTextsAndFolderMembership)
{
    test::TempFolder root;
    const QString file = root.write("shoot/a.jpg", "x");
    QDir().mkpath(root.filePath("shoot/sub"));
    QFile::link(root.filePath("shoot"), root.filePath("link"));
    kestrum::Cullable cullable;
    cullable.ref = {kestrum::MediaEndpointID{"e"}, "a"};
    cullable.assets.push_back(
        kestrum::MediaAsset(kestrum::MediaAssetRef{cullable.ref.endpointID, QUrl::fromLocalFile(file).toString()},
                            kestrum::MediaAssetKind::processed));
    const kestrum::SessionCullable item(cullable);

    EXPECT_EQ(CullableTransferCoordinator::destinationFolderURL("/x/y"), QUrl::fromLocalFile("/x/y"));
    EXPECT_EQ(CullableTransferCoordinator::destinationFolderURL("file:///x/y"), QUrl("file:///x/y"));
    EXPECT_FALSE(CullableTransferCoordinator::destinationFolderURL("ftp://host/x"));
    EXPECT_TRUE(CullableTransferCoordinator::itemHasFileInFolder(item, root.filePath("shoot")));
    EXPECT_TRUE(CullableTransferCoordinator::itemHasFileInFolder(item, root.filePath("link")));
    EXPECT_TRUE(CullableTransferCoordinator::itemHasFileInFolder(item, root.filePath("shoot/sub/..")));
    EXPECT_FALSE(CullableTransferCoordinator::itemHasFileInFolder(item, root.filePath("shoot/sub")));
    EXPECT_FALSE(CullableTransferCoordinator::itemHasFileInFolder(item, root.path()));
}
