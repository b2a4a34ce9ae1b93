// Writing a star rating to 1,000 items of a local folder: the culling path
// of a folder source (one sidecar per RAW item), against exiftool writing
// the same sidecars in one run.
#include "BenchRatioReporter.h"
#include "BenchTools.h"

#include "Kestrum/endpoint/MediaEndpointOperationResult.h"
#include "Kestrum/endpoint/MetadataUpdate.h"
#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "Kestrum/model/MediaAssetRef.h"
#include "Kestrum/model/PathText.h"
#include "Kestrum/model/ScopedURL.h"
#include "Kestrum/xmp/XMPPayloadPatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using namespace kestrum;

constexpr int itemCount = 1000;


struct Folder {
    QTemporaryDir dir;
    FilesystemEndpoint endpoint{{std::make_shared<const ScopedURL>(QUrl::fromLocalFile(dir.path()), std::nullopt, false,
                                                              std::nullopt, ScopedURL::AccessMode::direct)},
                           false};
    Folder()
    {
        for (int i = 0; i < itemCount; ++i) {
            QFile raw(dir.filePath(QStringLiteral("IMG_%1.CR3").arg(i, 4, 10, QChar(u'0'))));
            raw.open(QIODevice::WriteOnly);
            raw.write("raw");
        }
    }
    std::vector<MetadataUpdate> updates(std::int64_t rating, bool withKnownFiles) const
    {
        std::vector<MetadataUpdate> list;
        for (int i = 0; i < itemCount; ++i) {
            const QString stem = dir.filePath(QStringLiteral("IMG_%1").arg(i, 4, 10, QChar(u'0')));
            XMPPayloadPatch patch;
            patch.workflow.rating = PatchValue<std::int64_t>::set(rating);
            std::optional<std::vector<MediaAssetRef>> known;
            if (withKnownFiles)
                known = std::vector<MediaAssetRef>{endpoint.assetRef(stem + ".CR3")};
            list.push_back({{endpoint.id(), fileURLText(stem)}, patch, XMPWritePolicy::sidecarOnly, known});
        }
        return list;
    }
};

void writeRatings(benchmark::State& state, bool withKnownFiles)
{
    Folder folder;
    const std::vector<MetadataUpdate> ratings[] = {folder.updates(2, withKnownFiles),
                                                   folder.updates(4, withKnownFiles)};
    int round = 0;
    for (auto _ : state) {
        const MediaEndpointOperationResult result = folder.endpoint.updateMetadata(ratings[round++ % 2], {});
        if (result.succeeded.size() != itemCount)
            state.SkipWithError("a write failed");
    }
    state.SetItemsProcessed(state.iterations() * itemCount);
}

void BM_WriteRatingKnownFiles(benchmark::State& state)
{
    writeRatings(state, true);
}
BENCHMARK(BM_WriteRatingKnownFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteRatingListingFolders(benchmark::State& state)
{
    writeRatings(state, false);
}
BENCHMARK(BM_WriteRatingListingFolders)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: exiftool rewriting the same 1,000 sidecars in one process.
void BM_ExifToolRatingPeer(benchmark::State& state)
{
    Folder folder;
    folder.endpoint.updateMetadata(folder.updates(1, true), {});
    int round = 0;
    for (auto _ : state) {
        if (!runTool("exiftool", {"-q", "-overwrite_original",
                                  QStringLiteral("-XMP:Rating=%1").arg(2 + round++ % 2), "-ext", "xmp",
                                  folder.dir.path()}))
            state.SkipWithError("exiftool failed");
    }
    state.SetItemsProcessed(state.iterations() * itemCount);
}
BENCHMARK(BM_ExifToolRatingPeer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    BenchRatioReporter reporter;
    if (!runBenchmarks(argc, argv, reporter))
        return 1;
    const double ratio = reporter.peerOverOurs("BM_WriteRatingKnownFiles/real_time",
                                               "BM_ExifToolRatingPeer/iterations:2/real_time");
    if (ratio > 0)
        std::printf("ratings of 1,000 items: the endpoint is %.2fx as fast as exiftool (aim: 500 items per second)\n",
                    ratio);
    return 0;
}
