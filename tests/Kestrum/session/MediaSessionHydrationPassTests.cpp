#include "tests/Kestrum/session/MediaSessionHydrationTestSupport.h"

#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "tests/Kestrum/filesystem/FilesystemTestSupport.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;

namespace {

constexpr auto passPreference = ImageAssetPreference::processedThenRaw;

// Items a, b, c and d without details; the endpoint holds details rated 2
// for each.
class MediaSessionHydrationPassTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        endpoint->setItems({a, b, c, d});
        for (const auto& ref : {a.ref, b.ref, c.ref, d.ref})
            endpoint->setDetails(ref, hydrationTestDetails(ref, 2));
        session->loadCullables();
    }
    // Gives the items complete details rated 1 on the session.
    void preload(const std::vector<CullableRef>& refs) { applyTestDetails(access, refs, 1); }

    Cullable a = sessionTestItem("a");
    Cullable b = sessionTestItem("b");
    Cullable c = sessionTestItem("c");
    Cullable d = sessionTestItem("d");
    CullableRef unloaded{vantrel::test::testEndpoint, "file:///photos/gone.jpg"};
    std::shared_ptr<HydrationTestEndpoint> endpoint = std::make_shared<HydrationTestEndpoint>();
    std::shared_ptr<MediaSession> session = MediaSession::create(endpoint);
    MediaSessionBookkeepingAccess access{*session};
};

TEST_F(MediaSessionHydrationPassTest, AFullPassOverNoItemsStillLogsAndReports)
{
    auto empty = MediaSession::create(endpoint);
    SessionLogCapture log;
    std::vector<MediaDetailsHydrationProgress> reported;
    const auto state = empty->hydrateDetails(passPreference, false, 4, QStringLiteral("open"),
                                             [&](const auto& progress) { reported.push_back(progress); });

    EXPECT_EQ(state, MediaDetailsHydrationState());
    EXPECT_EQ(reported, (std::vector{MediaDetailsHydrationProgress{0, 0, 0, 0}}));
    EXPECT_TRUE(endpoint->bulkReads().empty());
    std::vector<QString> lines;
    for (const auto& line : log.lines())
        lines.push_back(withoutRunAndTime(line));
    EXPECT_EQ(lines, (std::vector<QString>{
                         "Detail hydration pass start: run=RUN reason=open endpoint=filesystem refs=0 mode=bulk "
                         "concurrency=4 forceRefresh=false",
                         "Detail hydration pass finished: run=RUN reason=open endpoint=filesystem requested=0 "
                         "returned=0 absent=0 failed=0 totalMS=T"}));
}

TEST_F(MediaSessionHydrationPassTest, AFullPassReadsMissingIncompleteAndStaleItemsInLoadOrder)
{
    preload({a.ref, b.ref, d.ref});
    session->markDetailsStale({d.ref}, {d.ref});
    // c: details present but incomplete (a lightweight read).
    endpoint->setLightweightDetails(c.ref, hydrationTestDetails(c.ref, 7));
    session->hydrateLightweightDetails(std::vector{c.ref});
    ASSERT_TRUE(session->cullable(c.ref)->details);

    const auto state = session->hydrateDetails(passPreference, false, 4, QStringLiteral("open"));

    EXPECT_EQ(endpoint->bulkReads(), (std::vector<std::vector<CullableRef>>{{c.ref, d.ref}}));
    EXPECT_EQ(state.hydratedRefs(), (std::unordered_set{a.ref, b.ref, c.ref, d.ref}));
    EXPECT_TRUE(state.isComplete());
    EXPECT_TRUE(access.staleRefs().empty());
    EXPECT_EQ(session->cullable(d.ref)->details->metadata->payload.workflow.rating, 2);
    EXPECT_EQ(session->statistics(), MediaStatistics::compute(session->cullables()));

    // forceRefresh reads every item, in load order.
    session->hydrateDetails(passPreference, true, 4, QStringLiteral("manifest"));
    EXPECT_EQ(endpoint->bulkReads().back(), (std::vector{a.ref, b.ref, c.ref, d.ref}));
}

TEST_F(MediaSessionHydrationPassTest, PerItemFailuresAreRecordedAndCountedNotThrown)
{
    endpoint->failDetails(b.ref, std::make_exception_ptr(MediaEndpointReadError::permissionDenied()));
    endpoint->setDetails(c.ref, std::nullopt);
    endpoint->readsInBulk = false;
    SessionLogCapture log;
    const auto state = session->hydrateDetails(passPreference, false, 0, QStringLiteral("open"));

    EXPECT_EQ(state.hydratedRefs(), (std::unordered_set{a.ref, c.ref, d.ref}));
    EXPECT_EQ(state.failuresByRef(), (std::unordered_map<CullableRef, MediaEndpointReadError>{
                                         {b.ref, MediaEndpointReadError::permissionDenied()}}));
    const auto start = log.linesStartingWith(QStringLiteral("Detail hydration pass start:"));
    ASSERT_EQ(start.size(), 1u);
    EXPECT_TRUE(start[0].endsWith(" refs=4 mode=bounded concurrency=1 forceRefresh=false")) << start[0].toStdString();
    const auto finish = log.linesStartingWith(QStringLiteral("Detail hydration pass finished:"));
    ASSERT_EQ(finish.size(), 1u);
    EXPECT_TRUE(finish[0].contains(" requested=4 returned=2 absent=1 failed=1 totalMS=")) << finish[0].toStdString();
}

TEST_F(MediaSessionHydrationPassTest, AFailedReadForgetsTheChosenItemsFailuresAndAppliesNothing)
{
    access.recordDetailReadFailure(a.ref, MediaEndpointReadError::notFound());
    endpoint->failBulkReads(std::make_exception_ptr(MediaEndpointReadError::unreadable()));
    SessionLogCapture log;
    EXPECT_THROW(session->hydrateDetails(passPreference, false, 4, QStringLiteral("open")), MediaEndpointReadError);
    EXPECT_TRUE(access.failures().empty());
    EXPECT_FALSE(session->cullable(a.ref)->details);
    EXPECT_TRUE(log.linesStartingWith(QStringLiteral("Detail hydration pass finished:")).empty());
}

TEST_F(MediaSessionHydrationPassTest, ATargetedPassReadsEachAskedLoadedItemOnce)
{
    preload({b.ref});
    SessionLogCapture log;
    std::vector<MediaDetailsHydrationProgress> reported;
    const auto state = session->hydrateTargetedDetails({a.ref, a.ref, unloaded, b.ref, a.ref}, passPreference, false,
                                                       -2, QStringLiteral("rename"),
                                                       [&](const auto& progress) { reported.push_back(progress); });

    EXPECT_EQ(endpoint->bulkReads(), (std::vector<std::vector<CullableRef>>{{a.ref}}));
    EXPECT_EQ(state.hydratedRefs(), (std::unordered_set{a.ref, b.ref}));
    EXPECT_EQ(reported.front(), (MediaDetailsHydrationProgress{0, 1, 0, 0}));
    EXPECT_EQ(reported.back(), (MediaDetailsHydrationProgress{1, 1, 1, 0}));
    std::vector<QString> lines;
    for (const auto& line : log.lines()) {
        if (line.startsWith(QStringLiteral("Targeted")))
            lines.push_back(withoutRunAndTime(line));
    }
    EXPECT_EQ(lines, (std::vector<QString>{
                         "Targeted detail hydration start: run=RUN reason=rename endpoint=filesystem requested=5 "
                         "refs=1 concurrency=1 forceRefresh=false",
                         "Targeted detail hydration finished: run=RUN reason=rename endpoint=filesystem requested=1 "
                         "returned=1 absent=0 failed=0 totalMS=T"}));

    // forceRefresh reads the complete item as well.
    session->hydrateTargetedDetails({b.ref}, passPreference, true, 4, QStringLiteral("review"));
    EXPECT_EQ(endpoint->bulkReads().back(), std::vector{b.ref});
}

TEST_F(MediaSessionHydrationPassTest, TheStartAndFinishLinesOfAPassShareItsRunIdentifier)
{
    SessionLogCapture log;
    session->hydrateDetails(passPreference, false, 4, QStringLiteral("open"));
    const QRegularExpression run(QStringLiteral("run=([0-9A-F]{8}) "));
    std::vector<QString> runs;
    for (const auto& line : log.lines()) {
        const auto match = run.match(line);
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        runs.push_back(match.captured(1));
    }
    ASSERT_EQ(runs.size(), 3u); // start, the bulk read, finish
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_EQ(runs[1], runs[2]);
}

// --- Lightweight details ---

TEST_F(MediaSessionHydrationPassTest, LightweightDetailsFillItemsWithoutDetailsAndLeaveThemIncomplete)
{
    preload({d.ref});
    session->markDetailsStale({a.ref}, {});
    access.recordDetailReadFailure(a.ref, MediaEndpointReadError::notFound());
    endpoint->setLightweightDetails(a.ref, hydrationTestDetails(a.ref, 6));
    auto statistics = session->statisticsUpdates(false);

    // b is asked twice and read once; d has details and is not read.
    EXPECT_EQ(session->hydrateLightweightDetails(std::vector{a.ref, b.ref, b.ref, d.ref}), 1);

    EXPECT_EQ(endpoint->lightweightReads(), (std::vector<std::vector<CullableRef>>{{a.ref, b.ref}}));
    const auto item = session->cullable(a.ref);
    EXPECT_EQ(item->details, hydrationTestDetails(a.ref, 6));
    EXPECT_FALSE(item->detailsAreComplete);
    EXPECT_TRUE(access.staleRefs().empty());
    EXPECT_TRUE(access.failures().empty());
    // b, absent in the answer, keeps its state.
    EXPECT_FALSE(session->cullable(b.ref)->details);
    const auto published = nextWithin(statistics);
    ASSERT_TRUE(published);
    EXPECT_EQ(published->detailsLoadedCount, 2);
    EXPECT_EQ(published->fullDetailsLoadedCount, 1);

    // The next full pass still reads a.
    session->hydrateDetails(passPreference, false, 4, QStringLiteral("open"));
    EXPECT_EQ(endpoint->bulkReads().back(), (std::vector{a.ref, b.ref, c.ref}));
}

TEST_F(MediaSessionHydrationPassTest, LightweightMetadataOfAMetadataOnlyStaleItemKeepsItsOwnExif)
{
    preload({a.ref, b.ref, c.ref, d.ref});
    session->markDetailsStale({a.ref}, {a.ref});
    endpoint->setLightweightDetails(a.ref, hydrationTestDetails(a.ref, 5, QStringLiteral("Lightweight")));

    EXPECT_EQ(session->hydrateLightweightDetails(std::nullopt), 1);

    const auto item = session->cullable(a.ref);
    EXPECT_TRUE(item->detailsAreComplete);
    EXPECT_EQ(item->details->metadata->payload.workflow.rating, 5);
    EXPECT_EQ(item->details->exif->data.model, QStringLiteral("Camera"));
    EXPECT_TRUE(access.staleRefs().empty());
    EXPECT_TRUE(access.metadataOnlyStaleRefs().empty());
    EXPECT_EQ(session->statistics(), MediaStatistics::compute(session->cullables()));
}

TEST_F(MediaSessionHydrationPassTest, LightweightDetailsThatChangeNothingStillClearStaleness)
{
    preload({a.ref, b.ref, c.ref, d.ref});
    session->markDetailsStale({a.ref}, {a.ref});
    endpoint->setLightweightDetails(a.ref, hydrationTestDetails(a.ref, 1));
    auto statistics = session->statisticsUpdates(false);

    EXPECT_EQ(session->hydrateLightweightDetails(std::nullopt), 0);
    EXPECT_TRUE(access.staleRefs().empty());
    EXPECT_FALSE(nextWithin(statistics, std::chrono::milliseconds(20)));

    // Nothing left to read: the endpoint is not asked.
    EXPECT_EQ(session->hydrateLightweightDetails(std::nullopt), 0);
    EXPECT_EQ(endpoint->lightweightReads().size(), 1u);
}

TEST_F(MediaSessionHydrationPassTest, LightweightFailuresAreRecordedAndAFailedReadChangesNothing)
{
    endpoint->failLightweightDetails(b.ref, MediaEndpointReadError::permissionDenied());
    EXPECT_EQ(session->hydrateLightweightDetails(std::nullopt), 0);
    EXPECT_EQ(access.failures(), (std::unordered_map<CullableRef, MediaEndpointReadError>{
                                     {b.ref, MediaEndpointReadError::permissionDenied()}}));

    endpoint->setLightweightDetails(a.ref, hydrationTestDetails(a.ref, 6));
    endpoint->failLightweightReads(std::make_exception_ptr(MediaEndpointReadError::unreadable()));
    const auto before = access.loaded();
    EXPECT_THROW(session->hydrateLightweightDetails(std::nullopt), MediaEndpointReadError);
    EXPECT_EQ(access.loaded(), before);
}

TEST_F(MediaSessionHydrationPassTest, LightweightHydrationNeedsTheEndpointsRefinement)
{
    endpoint->hydratesLightweight = false;
    endpoint->setLightweightDetails(a.ref, hydrationTestDetails(a.ref, 6));
    EXPECT_EQ(session->hydrateLightweightDetails(std::nullopt), 0);
    EXPECT_TRUE(endpoint->lightweightReads().empty());
    EXPECT_FALSE(session->cullable(a.ref)->details);
}

} // namespace

namespace {

// Writes a small JPEG and stamps its XMP rating with ExifTool.
void writeRatedJPEG(const QString& path, int rating)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(path, "JPEG"));
    QProcess exiftool;
    exiftool.start(QStringLiteral("exiftool"),
                   {QStringLiteral("-overwrite_original"), QStringLiteral("-XMP-xmp:Rating=%1").arg(rating), path});
    ASSERT_TRUE(exiftool.waitForFinished(30000));
    ASSERT_EQ(exiftool.exitCode(), 0) << exiftool.readAllStandardError().toStdString();
}

} // namespace

// A folder on disk through the real folder endpoint: the pass reads every
// item in one bulk read, and reads a stale item again after ExifTool
// changed its file.
TEST(MediaSessionHydrationPassOnDisk, AFolderPassReadsRatingsAndRereadsStaleItems)
{
    QTemporaryDir dir;
    writeRatedJPEG(dir.filePath("A.jpg"), 3);
    writeRatedJPEG(dir.filePath("B.jpg"), 5);
    auto folder = std::make_shared<FilesystemEndpoint>(FilesystemEndpoint::Roots{directRoot(dir.path())}, false);
    auto session = MediaSession::create(folder);
    std::unordered_map<QString, CullableRef> byName;
    for (const auto& item : session->loadCullables())
        byName[item.cullable.baseName.value_or(QString())] = item.cullable.ref;
    ASSERT_EQ(byName.size(), 2u);
    SessionLogCapture log;

    const auto state = session->hydrateDetails(passPreference, false, 4, QStringLiteral("open"));

    EXPECT_TRUE(state.isComplete());
    EXPECT_EQ(state.hydratedRefs().size(), 2u);
    EXPECT_EQ(session->cullable(byName["A"])->details->metadata->payload.workflow.rating, 3);
    EXPECT_EQ(histogramCount(session->statistics().countByRating, 5), 1);
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("Detail hydration bulk read finished:")).size(), 1u);

    writeRatedJPEG(dir.filePath("A.jpg"), 1);
    session->markDetailsStale({byName["A"]}, {byName["A"]});
    EXPECT_FALSE(session->detailsHydrationState().hydratedRefs().contains(byName["A"]));
    session->hydrateTargetedDetails({byName["A"], byName["B"]}, passPreference, false, 4, QStringLiteral("view"));
    EXPECT_EQ(session->cullable(byName["A"])->details->metadata->payload.workflow.rating, 1);
    EXPECT_EQ(histogramCount(session->statistics().countByRating, 3), 0);
    EXPECT_EQ(histogramCount(session->statistics().countByRating, 1), 1);
    EXPECT_TRUE(session->detailsHydrationState().isComplete());
}
