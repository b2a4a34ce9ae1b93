#include "Kestrum/activity/MediaActivityLog.h"
#include "Kestrum/activity/MediaActivityProgress.h"
#include "Kestrum/model/MediaAsset.h"
#include "Kestrum/model/MediaResourceSnapshot.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

using namespace kestrum;

TEST(MediaActivityProgress, CountsAreNeverNegativeAndRecordingAddsOneUnit)
{
    EXPECT_EQ(MediaActivityProgress(-3, 5, -1, 0, 2, -7, 1), MediaActivityProgress(0, 5, 0, 0, 2, 0, 1));
    EXPECT_EQ(MediaActivityProgress(0, 0, 0, 0, 0, 0, 0).fractionCompleted(), 1.0);
    EXPECT_EQ(MediaActivityProgress(4, 2, 0, 0, 0, 0, 0).fractionCompleted(), 0.5);
    EXPECT_EQ(MediaActivityProgress(2, 3, 0, 0, 0, 0, 0).fractionCompleted(), 1.5);

    const MediaActivityProgress start(5, 1, 1, 0, 0, 0, 0);
    struct Case {
        MediaActivityStatus status;
        MediaActivityProgress expected;
    };
    const Case cases[] = {
        {MediaActivityStatus::running, start},
        {MediaActivityStatus::success, {5, 2, 2, 0, 0, 0, 0}},
        {MediaActivityStatus::partialSuccess, {5, 2, 2, 1, 0, 0, 0}},
        {MediaActivityStatus::failed, {5, 2, 1, 0, 1, 0, 0}},
        {MediaActivityStatus::skipped, {5, 2, 1, 0, 0, 1, 0}},
        {MediaActivityStatus::cancelled, {5, 2, 1, 0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toString(c.status).toStdString());
        EXPECT_EQ(start.recording(c.status), c.expected);
    }
}

TEST(MediaResourceSnapshot, AssetSnapshotsNameTheFileAndLocateLocalOnes)
{
    const MediaEndpointID endpoint{"E"};
    const MediaAssetRef remote{endpoint, "photos://asset/42"};
    struct Case {
        const char* name;
        MediaAsset asset;
        std::optional<QString> fallback;
        QString expected;
    };
    const Case cases[] = {
        {"extension only",
         MediaAsset(remote, MediaAssetKind::processed, std::nullopt, QStringLiteral("heic")),
         {},
         "HEIC file"},
        {"nothing, video", MediaAsset(remote, MediaAssetKind::video), {}, "Video file"},
        {"name ends with extension",
         MediaAsset(remote, MediaAssetKind::processed, QStringLiteral("Beach.JPG"), QStringLiteral("jpg")),
         {},
         "Beach.JPG"},
        {"name without extension",
         MediaAsset(remote, MediaAssetKind::processed, QStringLiteral("Beach"), QStringLiteral("jpg")),
         {},
         "Beach.JPG"},
        {"fallback name", MediaAsset(remote, MediaAssetKind::raw, std::nullopt, QStringLiteral("nef")),
         QStringLiteral("DSC_0100"), "DSC_0100.NEF"},
        {"own name wins", MediaAsset(remote, MediaAssetKind::raw, QStringLiteral("A"), QStringLiteral("nef")),
         QStringLiteral("B"), "A.NEF"},
        {"sidecar", MediaAsset(remote, MediaAssetKind::xmp), {}, "XMP sidecar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto snapshot = MediaResourceSnapshot::fromAsset(c.asset, c.fallback);
        EXPECT_EQ(snapshot.displayName, c.expected);
        EXPECT_FALSE(snapshot.location);
        EXPECT_EQ(snapshot.ref, MediaResourceRef{c.asset.ref});
    }

    vantrel::test::TempFolder folder;
    const auto target = folder.write(QStringLiteral("real/IMG_1.JPG"), "x");
    const auto link = folder.filePath(QStringLiteral("link.JPG"));
    ASSERT_TRUE(QFile::link(target, link));
    const MediaAsset local(MediaAssetRef{endpoint, QUrl::fromLocalFile(link).toString()}, MediaAssetKind::processed);
    const auto snapshot = MediaResourceSnapshot::fromAsset(local);
    ASSERT_TRUE(snapshot.location);
    EXPECT_EQ(snapshot.location->displayPath, QFileInfo(target).canonicalFilePath());
    EXPECT_EQ(snapshot.location->endpointKind, MediaEndpointKind::filesystem);
    EXPECT_EQ(snapshot.location->endpointID, endpoint);
}

TEST(MediaActivityLog, GroupsKeepTheirStartAndMessageAcrossUpdates)
{
    MediaActivityLog log;
    const auto id = QUuid::createUuid();
    const auto start = QDateTime::fromSecsSinceEpoch(1000, Qt::UTC);
    log.upsertGroup({id, MediaActivityGroupKind::ingest, "Card", start, {}, MediaActivityStatus::running, {}, "Hello"});
    log.upsertGroup({id,
                     MediaActivityGroupKind::ingest,
                     "Card 2",
                     QDateTime::currentDateTimeUtc(),
                     {},
                     MediaActivityStatus::running,
                     {},
                     {}});
    log.updateGroupProgress(id, {3, 1, 1, 0, 0, 0, 0});
    log.updateGroupProgress(QUuid::createUuid(), {9, 9, 9, 0, 0, 0, 0});
    log.finishGroup(id, MediaActivityStatus::failed, std::nullopt);
    const auto groups = log.groups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].title, QStringLiteral("Card 2"));
    EXPECT_EQ(groups[0].startedAt, start);
    EXPECT_EQ(groups[0].message, QStringLiteral("Hello"));
    EXPECT_EQ(groups[0].progress, MediaActivityProgress(3, 1, 1, 0, 0, 0, 0));
    EXPECT_EQ(groups[0].status, MediaActivityStatus::failed);
    EXPECT_TRUE(groups[0].finishedAt);
}

TEST(MediaActivityAction, RunTitlesFollowTheKindNotTheCarriedValue)
{
    using K = MediaActivityAction::Kind;
    const struct {
        MediaActivityAction action;
        const char* title;
    } cases[] = {
        {MediaActivityAction::rating(std::nullopt), "Set Rating"},
        {MediaActivityAction::rating(5), "Set Rating"},
        {MediaActivityAction::colorLabel(ColorLabel::red), "Set Color Label"},
        {MediaActivityAction::flagged(true), "Set Flagged"},
        {MediaActivityAction::favorite(std::nullopt), "Set Favorite"},
        {MediaActivityAction::finderLabel(FinderLabel::blue), "Set Finder Label"},
        {MediaActivityAction::userImmutable(false), "Set File Lock"},
        {MediaActivityAction::of(K::convertRAWToDNG), "Convert RAW to DNG"},
        {MediaActivityAction::of(K::crop), "Set Crop"},
        {MediaActivityAction::of(K::updateStack), "Update Stack"},
        {MediaActivityAction::of(K::permanentlyDelete), "Permanently Delete"},
        {MediaActivityAction::of(K::removeFromContainer), "Remove from Container"},
        {MediaActivityAction::of(K::deleteRAWOnly), "Delete RAW Only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(c.action.runTitle(), QString::fromUtf8(c.title));
    }
}
