#include "Kestrum/core/CancellationError.h"
#include "Kestrum/endpoint/BulkDetailsReadProgress.h"
#include "Kestrum/endpoint/CullableDetails.h"
#include "Kestrum/filesystem/FilesystemAssetURLIndex.h"
#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "Kestrum/model/PathText.h"

#include "FilesystemTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace kestrum {
namespace {

using test::ReadingFilesystemEndpoint;

std::vector<BulkDetailsReadProgress> readReporting(ReadingFilesystemEndpoint& endpoint,
                                                   const std::vector<CullableRef>& refs)
{
    std::vector<BulkDetailsReadProgress> reports;
    const BulkDetailsProgressHandler handler = [&](const BulkDetailsReadProgress& progress) {
        reports.push_back(progress);
    };
    endpoint.loadDetails(refs, ImageAssetPreference::rawThenProcessed, handler, {});
    return reports;
}

TEST(FilesystemEndpointBulkDetails, eachItemGetsAValueAFailureOrIsAbsent)
{
    QTemporaryDir dir;
    test::writeJPEG(dir.path() + "/GOOD.JPG");
    test::writeSidecar(dir.path() + "/BAD.xmp", "<broken");
    test::writeJPEG(dir.path() + "/BAD.JPG");
    test::touch(dir.path() + "/EMPTY.aae", "settings of another program");
    ReadingFilesystemEndpoint endpoint({test::directRoot(dir.path())}, false);
    const auto ref = [&](const char* stem) { return CullableRef{endpoint.id(), fileURLText(dir.path() + "/" + stem)}; };
    const CullableRef foreign{MediaEndpointID{"elsewhere"}, ref("GOOD").rawValue};
    const std::vector<CullableRef> refs{ref("GOOD"), ref("BAD"), ref("EMPTY"), ref("GONE"), foreign, ref("GOOD")};

    const auto batch = endpoint.loadDetails(refs, ImageAssetPreference::rawThenProcessed, std::stop_token{});
    EXPECT_TRUE(batch.valuesByRef().contains(ref("GOOD")));
    EXPECT_EQ(batch.failuresByRef().at(ref("BAD")), MediaEndpointReadError::unreadable());
    EXPECT_EQ(batch.failuresByRef().at(ref("GONE")), MediaEndpointReadError::notFound());
    EXPECT_EQ(batch.failuresByRef().at(foreign), MediaEndpointReadError::wrongEndpoint());
    EXPECT_EQ(batch.absentRefs(), std::unordered_set<CullableRef>{ref("EMPTY")});

    const auto light = endpoint.loadLightweightDetails(refs, {});
    EXPECT_EQ(light.failuresByRef().at(ref("BAD")), MediaEndpointReadError::unreadable());
    const CullableDetails& empty = light.valuesByRef().at(ref("EMPTY"));
    EXPECT_FALSE(empty.metadata);
    EXPECT_FALSE(empty.exif);
    EXPECT_TRUE(light.valuesByRef().contains(ref("GOOD")));
}

TEST(FilesystemEndpointBulkDetails, progressIsReportedAtIntervalsAndOnceAtTheEnd)
{
    QTemporaryDir dir;
    ReadingFilesystemEndpoint endpoint({test::directRoot(dir.path())}, false);
    std::vector<CullableRef> refs;
    for (int i = 0; i < 40; ++i) {
        const QString stem = dir.path() + QString("/IMG_%1").arg(i);
        test::touch(stem + ".xmp", "<broken");
        test::touch(stem + ".aae");
        refs.push_back(CullableRef{endpoint.id(), fileURLText(stem)});
    }
    const auto seven = readReporting(endpoint, {refs.begin(), refs.begin() + 7});
    ASSERT_EQ(seven.size(), 7u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(seven[size_t(i)].completed, i + 1);
    EXPECT_EQ(seven.back().completed, 7);
    EXPECT_EQ(seven.back().total, 7);
    EXPECT_EQ(seven.back().failedCount, 7);

    const auto forty = readReporting(endpoint, refs);
    ASSERT_EQ(forty.size(), 20u);
    EXPECT_EQ(forty.front().completed, 2);
    EXPECT_EQ(forty[18].completed, 38);
    EXPECT_EQ(forty.back().completed, 40);

    EXPECT_TRUE(readReporting(endpoint, {}).empty());
    EXPECT_TRUE(readReporting(endpoint, {CullableRef{MediaEndpointID{"x"}, "y"}}).empty());
}

TEST(FilesystemEndpointBulkDetails, progressReportsComeOneAtATimeInOrder)
{
    // Items are read on several threads; their reports still never overlap,
    // and each counts one more item than the one before.
    QTemporaryDir dir;
    ReadingFilesystemEndpoint endpoint({test::directRoot(dir.path())}, false);
    std::vector<CullableRef> refs;
    for (int i = 0; i < 60; ++i) {
        const QString stem = dir.path() + QString("/IMG_%1").arg(i);
        test::writeSidecar(stem + ".xmp", "<xmp:Rating>3</xmp:Rating>");
        refs.push_back(CullableRef{endpoint.id(), fileURLText(stem)});
    }
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::vector<std::int64_t> completed;
    const BulkDetailsProgressHandler slow = [&](const BulkDetailsReadProgress& progress) {
        if (++inside > 1)
            ++overlaps;
        completed.push_back(progress.completed);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        --inside;
    };
    const auto batch = endpoint.loadDetails(refs, ImageAssetPreference::rawThenProcessed, slow, {});
    EXPECT_EQ(batch.valuesByRef().size(), refs.size());
    EXPECT_EQ(overlaps, 0);
    ASSERT_EQ(completed.size(), 20u);
    for (size_t i = 0; i + 1 < completed.size(); ++i)
        EXPECT_EQ(completed[i], std::int64_t(i + 1) * 3);
    EXPECT_EQ(completed.back(), 60);
}

TEST(FilesystemEndpointBulkDetails, aCancelledReadThrowsAndEndsRootAccess)
{
    QTemporaryDir dir;
    test::writeJPEG(dir.path() + "/A.JPG");
    auto access = std::make_shared<test::CountingAccess>();
    ReadingFilesystemEndpoint endpoint({test::scopedRoot(dir.path(), access)}, false);
    std::stop_source stop;
    const CullableRef ref{endpoint.id(), fileURLText(dir.path() + "/A")};
    const BulkDetailsProgressHandler cancelling = [&](const BulkDetailsReadProgress&) { stop.request_stop(); };
    std::vector<CullableRef> refs(30, ref);
    for (int i = 0; i < 30; ++i) {
        const QString stem = dir.path() + QString("/B%1").arg(i);
        test::writeJPEG(stem + ".JPG");
        refs[size_t(i)] = CullableRef{endpoint.id(), fileURLText(stem)};
    }
    EXPECT_THROW(endpoint.loadDetails(refs, ImageAssetPreference::rawThenProcessed, cancelling, stop.get_token()),
                 CancellationError);
    EXPECT_EQ(access->starts, access->stops);
}

TEST(FilesystemEndpointBulkDetails, targetedMetadataReadsTheItemsXMP)
{
    QTemporaryDir dir;
    test::writeJPEG(dir.path() + "/A.JPG");
    test::writeSidecar(dir.path() + "/A.xmp", "<xmp:Rating>4</xmp:Rating>");
    ReadingFilesystemEndpoint endpoint({test::directRoot(dir.path())}, false);
    const auto metadata = endpoint.loadMetadata(CullableRef{endpoint.id(), "file:" + dir.path() + "/A"},
                                                ImageAssetPreference::processedThenRaw, {});
    ASSERT_TRUE(metadata);
    EXPECT_EQ(metadata->payload.workflow.rating, 4);
    for (const QString& rawValue : {dir.path() + "/A", fileURLText("/elsewhere/A"), fileURLText(dir.path() + "/Z")}) {
        SCOPED_TRACE(rawValue.toStdString());
        try {
            endpoint.loadMetadata(CullableRef{endpoint.id(), rawValue}, ImageAssetPreference::processedThenRaw, {});
            FAIL() << "read metadata";
        } catch (const MediaEndpointReadError& error) {
            EXPECT_EQ(error, MediaEndpointReadError::notFound());
        }
    }
}

} // namespace
} // namespace kestrum
