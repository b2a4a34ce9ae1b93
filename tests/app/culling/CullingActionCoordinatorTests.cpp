#include "app/culling/CullingActionCoordinator.h"

#include "Kestrum/core/Preferences.h"
#include "Kestrum/endpoint/MediaEndpointCapabilities.h"
#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "Kestrum/model/FinderLabel.h"
#include "Kestrum/session/MediaSession.h"
#include "app/browser/BrowserSnapshot.h"
#include "app/browser/BrowserStore.h"
#include "app/tabs/TabContext.h"
#include "tests/app/support/FolderTab.h"
#include "tests/app/support/TabFolderSession.h"
#include "tests/app/support/TabItems.h"
#include "tests/support/TestSupport.h"

#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <gtest/gtest.h>

namespace vantrel {
namespace culling_action_tests {

using kestrum::MediaEndpointCapabilities;
using kestrum::SessionCullable;
using namespace cullingcommand;

// What the command's callbacks were told.
struct Recorded {
    int vellosetPublishes = 0;
    int refreshes = 0;
    int fullViewMoves = 0;
    std::vector<std::pair<std::size_t, std::size_t>> binRoutes; // targets before, written items after
    QStringList failures;
};

QStringList exifTool(const QStringList& arguments)
{
    const QString exiftool = QStandardPaths::findExecutable(QStringLiteral("exiftool"));
    if (exiftool.isEmpty())
        return {QStringLiteral("no exiftool")};
    QProcess process;
    process.start(exiftool, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

class CullingCommandsOnFolder : public ::testing::Test {
protected:
    CullingCommandsOnFolder()
    {
        preferences = std::make_shared<kestrum::Preferences>(settings.filePath(QStringLiteral("preferences.json")));
    }

    const std::shared_ptr<TabContext>& tab() const { return folder.tab; }

    std::shared_ptr<kestrum::FilesystemEndpoint> endpoint() const
    {
        return std::dynamic_pointer_cast<kestrum::FilesystemEndpoint>(tab()->sourceContext()->endpoint);
    }

    SessionCullable shown(const QString& fileName) const { return *tab()->sourceSnapshotForRef(folder.ref(fileName)); }

    std::optional<std::int64_t> shownRating(const QString& fileName) const
    {
        const SessionCullable item = shown(fileName);
        if (!item.details || !item.details->metadata)
            return std::nullopt;
        return item.details->metadata->payload.workflow.rating;
    }

    std::vector<SessionCullable> targets(const QStringList& fileNames) const
    {
        std::vector<SessionCullable> items;
        for (const QString& name : fileNames)
            items.push_back(shown(name));
        return items;
    }

    CullingActionCoordinator::CommandContext context(const QStringList& fileNames, bool autoAdvance = false)
    {
        CullingActionCoordinator::CommandContext context;
        context.tab = tab();
        context.snapshots = targets(fileNames);
        context.autoAdvance = autoAdvance;
        context.preferences = preferences;
        auto record = recorded;
        context.fullView.isPresented = [this] { return fullViewFocus.has_value(); };
        context.fullView.focusedRef = [this] { return fullViewFocus; };
        context.fullView.moveToNextItem = [record] { ++record->fullViewMoves; };
        context.scheduleVellosetPublish = [record](const std::shared_ptr<TabContext>&) { ++record->vellosetPublishes; };
        context.refreshTab = [record](const std::shared_ptr<TabContext>&, const std::shared_ptr<kestrum::MediaSession>&,
                                      std::function<void()> completion) {
            ++record->refreshes;
            if (completion)
                completion();
        };
        context.routeImmediateBinTransitions = [record](const std::vector<SessionCullable>& before,
                                                        const std::vector<SessionCullable>& after,
                                                        const std::shared_ptr<TabContext>&) {
            record->binRoutes.emplace_back(before.size(), after.size());
        };
        context.reportFailure = [record](const QString& message) { record->failures << message; };
        return context;
    }

    // Runs until the command's work has ended (bins are told last).
    bool waitForRoutes(std::size_t count) const
    {
        return test::waitFor([&] { return recorded->binRoutes.size() >= count; });
    }

    void select(const QString& fileName) const
    {
        const QString raw = folder.ref(fileName).rawValue;
        tab()->selectRawRefs({raw}, raw);
    }

    std::optional<QString> anchorRawRef() const
    {
        const auto snapshot = tab()->browserStore().snapshot();
        const auto& anchor = snapshot->selection().anchorID;
        if (!anchor)
            return std::nullopt;
        return snapshot->refs()[size_t(snapshot->indexByBrowserItemID().value(*anchor))].rawValue;
    }

    test::FolderTab folder{{QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")}};
    test::TempFolder settings;
    std::shared_ptr<kestrum::Preferences> preferences;
    std::shared_ptr<Recorded> recorded = std::make_shared<Recorded>();
    std::optional<kestrum::CullableRef> fullViewFocus;
    CullingActionCoordinator coordinator;
};

TEST_F(CullingCommandsOnFolder, ARatingShowsAtOnceAndLandsInTheFile)
{
    coordinator.performCullingCommand(SetRating{3}, context({QStringLiteral("a.jpg")}));
    // Shown before anything was written, as one item: no bulk write.
    EXPECT_EQ(shownRating(QStringLiteral("a.jpg")), 3);
    EXPECT_TRUE(tab()->hasUserEstablishedFocus());
    EXPECT_TRUE(tab()->bulkMetadataWriteRefsByID().isEmpty());

    ASSERT_TRUE(waitForRoutes(1));
    EXPECT_EQ(recorded->binRoutes.front(), std::make_pair(std::size_t(1), std::size_t(1)));
    EXPECT_EQ(recorded->vellosetPublishes, 1);
    EXPECT_TRUE(recorded->failures.isEmpty());
    EXPECT_EQ(exifTool({QStringLiteral("-s3"), QStringLiteral("-XMP-xmp:Rating"), folder.folder.filePath("a.jpg")}),
              QStringList{QStringLiteral("3")});
    EXPECT_EQ(folder.session->cullable(folder.ref(QStringLiteral("a.jpg")))->details->metadata->payload.workflow.rating,
              3);
    EXPECT_EQ(shownRating(QStringLiteral("b.jpg")), std::nullopt);
}

TEST_F(CullingCommandsOnFolder, SeveralItemsAreOneBulkWriteUntilTheWriteEnds)
{
    preferences->setValue(QStringLiteral("xmpWrite.embedProcessedFormats"), false);
    coordinator.performCullingCommand(ToggleReject{}, context({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
    ASSERT_EQ(tab()->bulkMetadataWriteRefsByID().size(), 1);
    EXPECT_EQ(tab()->bulkMetadataWriteRefsByID().begin()->size(), 2);
    EXPECT_EQ(shownRating(QStringLiteral("b.jpg")), -1);

    ASSERT_TRUE(waitForRoutes(1));
    EXPECT_TRUE(tab()->bulkMetadataWriteRefsByID().isEmpty());
    EXPECT_FALSE(tab()->isWritingBulkMetadata());
    // Written to sidecars, as the setting asks; the JPEG stays untouched.
    for (const QString& stem : {QStringLiteral("a"), QStringLiteral("b")}) {
        EXPECT_EQ(exifTool({QStringLiteral("-s3"), QStringLiteral("-XMP-xmp:Rating"), QStringLiteral("-XMP-xmp:Label"),
                            folder.folder.filePath(stem + QStringLiteral(".xmp"))}),
                  QStringList{QStringLiteral("-1")})
            << stem.toStdString();
    }
    EXPECT_TRUE(exifTool({QStringLiteral("-s3"), QStringLiteral("-XMP-xmp:Rating"), folder.folder.filePath("a.jpg")})
                    .isEmpty());
}

TEST_F(CullingCommandsOnFolder, ACommandTheSourceCannotTakeChangesNothing)
{
    struct Case {
        const char* name;
        CullingActionCommand command;
        MediaEndpointCapabilities capabilities;
    };
    const std::vector<Case> cases = {
        {"rating without metadata writes", SetRating{2},
         MediaEndpointCapabilities::setFinderLabel | MediaEndpointCapabilities::trash},
        {"file label without labels", SetFinderLabel{kestrum::FinderLabel::red},
         MediaEndpointCapabilities::updateMetadata},
        {"flag with labels only", SetFlag{true}, MediaEndpointCapabilities::setFinderLabel},
    };
    for (const Case& testCase : cases) {
        endpoint()->setCapabilities(testCase.capabilities);
        coordinator.performCullingCommand(testCase.command,
                                          context({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
        EXPECT_FALSE(tab()->hasUserEstablishedFocus()) << testCase.name;
        EXPECT_TRUE(tab()->bulkMetadataWriteRefsByID().isEmpty()) << testCase.name;
        EXPECT_FALSE(shown(QStringLiteral("a.jpg")).details) << testCase.name;
    }
    QTest::qWait(200);
    EXPECT_TRUE(recorded->binRoutes.empty());
    EXPECT_TRUE(recorded->failures.isEmpty());
    EXPECT_FALSE(QFile::exists(folder.folder.filePath("a.xmp")));
}

// The session refuses to start the write (it holds none of the items): the
// items go back to what the session holds and the failure is reported.
TEST_F(CullingCommandsOnFolder, ARefusedWriteIsRolledBackAndReported)
{
    // As the tab showed it, with a rating of 2.
    SessionCullable rated = shown(QStringLiteral("a.jpg"));
    kestrum::CullableDetails details;
    details.ref = rated.cullable.ref;
    details.metadata = kestrum::CullableMetadata{rated.cullable.ref, {}, {}};
    details.metadata->payload.workflow.rating = 2;
    rated = SessionCullable(rated.cullable, details);
    tab()->refreshChangedItems({rated});
    tab()->setMediaSession(kestrum::MediaSession::create(endpoint()));

    auto command = context({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    coordinator.performCullingCommand(SetRating{5}, std::move(command));
    EXPECT_EQ(shownRating(QStringLiteral("a.jpg")), 5);
    ASSERT_TRUE(test::waitFor([&] { return !recorded->failures.isEmpty(); }));

    EXPECT_EQ(shownRating(QStringLiteral("a.jpg")), 2);
    EXPECT_EQ(shownRating(QStringLiteral("b.jpg")), std::nullopt);
    EXPECT_EQ(recorded->failures.size(), 1);
    EXPECT_TRUE(recorded->failures.front().startsWith(QStringLiteral("The change could not be saved.")));
    EXPECT_TRUE(tab()->bulkMetadataWriteRefsByID().isEmpty());
    EXPECT_TRUE(recorded->binRoutes.empty());
    EXPECT_EQ(recorded->vellosetPublishes, 0);
    EXPECT_FALSE(QFile::exists(folder.folder.filePath("a.xmp")));
}

// Un-rejecting items none of which is rejected has nothing to write: no
// message, no change.
TEST_F(CullingCommandsOnFolder, NothingToWriteIsNoFailure)
{
    coordinator.performCullingCommand(SetReject{false}, context({QStringLiteral("a.jpg")}));
    QTest::qWait(300);
    EXPECT_TRUE(recorded->failures.isEmpty());
    EXPECT_FALSE(shown(QStringLiteral("a.jpg")).details);
}

TEST_F(CullingCommandsOnFolder, AutoAdvanceMovesTheGridSelectionFromItsAnchor)
{
    // The files in display order.
    QStringList shownOrder;
    for (const kestrum::CullableRef& ref : tab()->browserStore().snapshot()->refs())
        shownOrder << ref.rawValue.section(QLatin1Char('/'), -1) + QStringLiteral(".jpg");
    ASSERT_EQ(shownOrder.size(), 3);
    const auto rawRef = [this](const QString& fileName) { return folder.ref(fileName).rawValue; };

    preferences->setValue(CullingActionCoordinator::autoAdvanceOnActionKey, true);
    select(shownOrder[0]);
    coordinator.performCullingCommand(SetFlag{true}, context({shownOrder[0]}, true));
    ASSERT_TRUE(waitForRoutes(1));
    EXPECT_EQ(anchorRawRef(), rawRef(shownOrder[1]));

    // An explicit item outside the selection: the selection moves on from its anchor.
    coordinator.performCullingCommand(SetFlag{true}, context({shownOrder[0]}, true));
    ASSERT_TRUE(waitForRoutes(2));
    EXPECT_EQ(anchorRawRef(), rawRef(shownOrder[2]));

    // The last item: no wrap-around.
    coordinator.performCullingCommand(SetFlag{true}, context({shownOrder[2]}, true));
    ASSERT_TRUE(waitForRoutes(3));
    EXPECT_EQ(anchorRawRef(), rawRef(shownOrder[2]));

    // Two targets never advance.
    select(shownOrder[0]);
    coordinator.performCullingCommand(SetFlag{false}, context({shownOrder[0], shownOrder[1]}, true));
    ASSERT_TRUE(waitForRoutes(4));
    EXPECT_EQ(anchorRawRef(), rawRef(shownOrder[0]));

    // Switched off: nothing moves.
    preferences->setValue(CullingActionCoordinator::autoAdvanceOnActionKey, false);
    coordinator.performCullingCommand(SetFlag{true}, context({shownOrder[0]}, true));
    ASSERT_TRUE(waitForRoutes(5));
    EXPECT_EQ(anchorRawRef(), rawRef(shownOrder[0]));
}

TEST_F(CullingCommandsOnFolder, TheFullViewMovesOnOnlyWhileItStillShowsTheItem)
{
    preferences->setValue(CullingActionCoordinator::autoAdvanceOnActionKey, true);
    fullViewFocus = folder.ref(QStringLiteral("a.jpg"));
    coordinator.performCullingCommand(SetRating{1}, context({QStringLiteral("a.jpg")}, true));
    ASSERT_TRUE(waitForRoutes(1));
    EXPECT_EQ(recorded->fullViewMoves, 1);

    fullViewFocus = folder.ref(QStringLiteral("b.jpg"));
    const auto anchorBefore = tab()->browserStore().snapshot()->selection().anchorID;
    coordinator.performCullingCommand(SetRating{2}, context({QStringLiteral("a.jpg")}, true));
    ASSERT_TRUE(waitForRoutes(2));
    EXPECT_EQ(recorded->fullViewMoves, 1);
    EXPECT_EQ(tab()->browserStore().snapshot()->selection().anchorID, anchorBefore) << "the grid does not move";
}

TEST_F(CullingCommandsOnFolder, ColourLabelsAreMirroredAsFileLabelsWhenAsked)
{
    if (!folder.session->endpointCapabilities().contains(MediaEndpointCapabilities::setFinderLabel))
        GTEST_SKIP() << "the temporary folder keeps no extended attributes";
    const auto fileURL = [this](const char* name) { return QUrl::fromLocalFile(folder.folder.filePath(name)); };

    coordinator.performCullingCommand(SetColorLabel{kestrum::ColorLabel::green}, context({QStringLiteral("a.jpg")}));
    ASSERT_TRUE(waitForRoutes(1));
    EXPECT_EQ(kestrum::readFinderLabel(fileURL("a.jpg")), kestrum::FinderLabel::none);

    preferences->setValue(CullingActionCoordinator::syncColorLabelsToFinderTagsKey, true);
    coordinator.performCullingCommand(SetColorLabel{kestrum::ColorLabel::green},
                                      context({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
    ASSERT_TRUE(waitForRoutes(2));
    EXPECT_EQ(kestrum::readFinderLabel(fileURL("a.jpg")), kestrum::FinderLabel::green);
    EXPECT_EQ(kestrum::readFinderLabel(fileURL("b.jpg")), kestrum::FinderLabel::green);
    EXPECT_EQ(kestrum::readFinderLabel(fileURL("c.jpg")), kestrum::FinderLabel::none);

    // A reject clears the label, and with it the file label.
    coordinator.performCullingCommand(SetReject{true}, context({QStringLiteral("b.jpg")}));
    ASSERT_TRUE(waitForRoutes(3));
    EXPECT_EQ(kestrum::readFinderLabel(fileURL("b.jpg")), kestrum::FinderLabel::none);
}

// One file vanished before the write: the other is written, labelled and
// routed; the vanished one is brought back in line with the session, and no
// message is shown.
TEST_F(CullingCommandsOnFolder, AnItemThatFailsToBeWrittenIsReconciledButNotRouted)
{
    if (!folder.session->endpointCapabilities().contains(MediaEndpointCapabilities::setFinderLabel))
        GTEST_SKIP() << "the temporary folder keeps no extended attributes";
    preferences->setValue(CullingActionCoordinator::syncColorLabelsToFinderTagsKey, true);
    ASSERT_TRUE(QFile::remove(folder.folder.filePath("b.jpg")));
    const auto label = [this](const char* name) -> std::optional<kestrum::ColorLabel> {
        const SessionCullable item = shown(QString::fromLatin1(name));
        if (!item.details || !item.details->metadata)
            return std::nullopt;
        return item.details->metadata->payload.workflow.label;
    };

    coordinator.performCullingCommand(SetColorLabel{kestrum::ColorLabel::blue},
                                      context({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
    EXPECT_EQ(label("b.jpg"), kestrum::ColorLabel::blue);
    ASSERT_TRUE(waitForRoutes(1));
    EXPECT_EQ(recorded->binRoutes.front(), std::make_pair(std::size_t(2), std::size_t(1)));
    EXPECT_EQ(kestrum::readFinderLabel(QUrl::fromLocalFile(folder.folder.filePath("a.jpg"))),
              kestrum::FinderLabel::blue);
    EXPECT_TRUE(test::waitFor([&] { return label("b.jpg") != kestrum::ColorLabel::blue; }));
    EXPECT_EQ(label("a.jpg"), kestrum::ColorLabel::blue);
    EXPECT_TRUE(recorded->failures.isEmpty());
}

TEST_F(CullingCommandsOnFolder, AFileLabelCommandShowsTheSessionsItemsAndNeverAdvances)
{
    if (!folder.session->endpointCapabilities().contains(MediaEndpointCapabilities::setFinderLabel))
        GTEST_SKIP() << "the temporary folder keeps no extended attributes";
    preferences->setValue(CullingActionCoordinator::autoAdvanceOnActionKey, true);
    select(QStringLiteral("a.jpg"));
    coordinator.performCullingCommand(SetFinderLabel{kestrum::FinderLabel::purple},
                                      context({QStringLiteral("a.jpg")}, true));
    ASSERT_TRUE(waitForRoutes(1));
    EXPECT_EQ(kestrum::readFinderLabel(QUrl::fromLocalFile(folder.folder.filePath("a.jpg"))),
              kestrum::FinderLabel::purple);
    EXPECT_EQ(anchorRawRef(), folder.ref(QStringLiteral("a.jpg")).rawValue);
    EXPECT_FALSE(QFile::exists(folder.folder.filePath("a.xmp")));
}

TEST(CullingAutoAdvance, TheSettingsChooseWhichCommandsMoveOn)
{
    test::TempFolder settings;
    kestrum::Preferences preferences(settings.filePath(QStringLiteral("preferences.json")));
    const CullingActionCommand label = SetColorLabel{kestrum::ColorLabel::red};
    const CullingActionCommand unflag = SetFlag{false};
    const CullingActionCommand rating = ToggleRating{2};
    const CullingActionCommand fileLabel = SetFinderLabel{kestrum::FinderLabel::red};

    EXPECT_FALSE(CullingActionCoordinator::shouldAutoAdvance(rating, &preferences));
    preferences.setValue(CullingActionCoordinator::autoAdvanceOnActionKey, true);
    for (const auto& command : {label, unflag, rating, CullingActionCommand{ToggleReject{}}})
        EXPECT_TRUE(CullingActionCoordinator::shouldAutoAdvance(command, &preferences));
    EXPECT_FALSE(CullingActionCoordinator::shouldAutoAdvance(fileLabel, &preferences));

    preferences.setValue(CullingActionCoordinator::autoAdvanceTriggersKey, QStringLiteral("rating,,flag,stars"));
    EXPECT_TRUE(CullingActionCoordinator::shouldAutoAdvance(rating, &preferences));
    EXPECT_TRUE(CullingActionCoordinator::shouldAutoAdvance(unflag, &preferences));
    EXPECT_FALSE(CullingActionCoordinator::shouldAutoAdvance(label, &preferences));

    preferences.setValue(CullingActionCoordinator::autoAdvanceTriggersKey, QString());
    EXPECT_FALSE(CullingActionCoordinator::shouldAutoAdvance(rating, &preferences));
    EXPECT_FALSE(CullingActionCoordinator::shouldAutoAdvance(rating, nullptr));
}

TEST(CullingAutoAdvance, GridSelectionMovesOneItemWithoutWrapping)
{
    auto tab = TabContext::create();
    test::showItems(*tab, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    const auto anchor = [&tab]() -> std::optional<QString> {
        const auto snapshot = tab->browserStore().snapshot();
        if (!snapshot->selection().anchorID)
            return std::nullopt;
        return snapshot->refs()[size_t(snapshot->indexOf(*snapshot->selection().anchorID).value())].rawValue;
    };
    // Nothing selected: the second item.
    CullingActionCoordinator::advanceGridSelection(tab, 1);
    EXPECT_EQ(anchor(), QStringLiteral("b"));
    EXPECT_TRUE(tab->hasUserEstablishedFocus());
    CullingActionCoordinator::advanceGridSelection(tab, -1);
    EXPECT_EQ(anchor(), QStringLiteral("a"));
    CullingActionCoordinator::advanceGridSelection(tab, -1);
    EXPECT_EQ(anchor(), QStringLiteral("a"));
    tab->selectRawRefs({QStringLiteral("c")}, QStringLiteral("c"));
    CullingActionCoordinator::advanceGridSelection(tab, 1);
    EXPECT_EQ(anchor(), QStringLiteral("c"));
}

TEST(CullingLockCommands, ToggleAnswersWhetherTheSourceCanLockTheTargets)
{
    test::TabFolderSession folder({QStringLiteral("a")});
    folder.install();
    CullingActionCoordinator coordinator;
    const std::vector<SessionCullable> targets = folder.runtime.session->cullables();
    EXPECT_FALSE(coordinator.toggleLock({}, folder.tab, {}, {}));
    EXPECT_FALSE(coordinator.toggleLock(targets, nullptr, {}, {}));
    folder.tab->setMediaSession(nullptr);
    EXPECT_TRUE(coordinator.toggleLock(targets, folder.tab, {}, {}));
    EXPECT_FALSE(folder.tab->hasUserEstablishedFocus());
    std::dynamic_pointer_cast<kestrum::FilesystemEndpoint>(folder.runtime.endpoint)
        ->setCapabilities(MediaEndpointCapabilities::updateMetadata);
    EXPECT_FALSE(coordinator.toggleLock(targets, folder.tab, {}, {}));
}

TEST(CullingLockCommands, AFileThatCannotBeLockedIsReportedOnceAfterTheRefresh)
{
    test::TabFolderSession folder({QStringLiteral("a"), QStringLiteral("b")});
    folder.install();
    CullingActionCoordinator coordinator;
    std::vector<SessionCullable> targets = folder.runtime.session->cullables();
    SessionCullable ghost = targets.front();
    ghost.cullable.ref.rawValue += QStringLiteral("-gone");
    targets.push_back(ghost);
    QStringList events;
    coordinator.setLock(
        true, targets, folder.tab,
        [&events](const std::shared_ptr<TabContext>&, const std::shared_ptr<kestrum::MediaSession>&,
                  std::function<void()> completion) {
            events << QStringLiteral("refresh");
            completion();
        },
        [&events](const QString& message) { events << message; });
    EXPECT_TRUE(folder.tab->hasUserEstablishedFocus());
    ASSERT_TRUE(test::waitFor([&] { return events.size() >= 2; }));
    EXPECT_EQ(events, (QStringList{QStringLiteral("refresh"), QStringLiteral("Some files could not be locked.")}));
    const auto locked = folder.runtime.session->cullables();
    EXPECT_TRUE(std::all_of(locked.begin(), locked.end(),
                            [](const SessionCullable& item) { return item.cullable.isUserImmutable(); }));

    // Already locked: locking again does nothing at all.
    events.clear();
    coordinator.setLock(true, locked, folder.tab, {}, [&events](const QString& message) { events << message; });
    QTest::qWait(200);
    EXPECT_TRUE(events.isEmpty());
    coordinator.setLock(false, locked, folder.tab, {}, {});
    ASSERT_TRUE(test::waitFor([&] { return !folder.runtime.session->cullables().front().cullable.isUserImmutable(); }));
}

} // namespace culling_action_tests
} // namespace vantrel
