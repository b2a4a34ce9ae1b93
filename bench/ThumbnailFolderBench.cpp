// Grid thumbnails (256 px) of a whole folder through the rendition service,
// as the grid asks for them (the default thumbnail preferences, interactive
// priority), on every core: the service's local thumbnail gate is opened to
// the core count and as many threads ask at once. The folder holds 2,000
// photo-like 3000x2000 JPEGs, each with an EXIF thumbnail, and 200 linear
// DNGs of 3000x2000 pixels with a full-size JPEG preview, every eleventh
// item in name order being a DNG. Measured in the same run:
//   1. images/s for the whole folder, the JPEGs and the DNGs, against
//      `vipsthumbnail` over the JPEGs (xargs -P <cores>) and `exiftool -b
//      -PreviewImage` over the DNGs followed by `vipsthumbnail` of the
//      extracted previews (both xargs -P <cores>);
//   2. the DNGs through their previews against a full-size LibRaw develop
//      of the same files (our LibRaw step called directly on every core: the
//      service's thumbnails always develop at half size, and its display
//      reads share a 2-wide decode queue). The files are linear DNGs, so
//      LibRaw skips the interpolation a Bayer file needs: the ratio is a
//      floor;
//   3. the latency of one thumbnail at a time from a DNG's embedded preview
//      and, when `heif-enc` is installed, of a 12-megapixel HEIC, with the
//      default preferences and taking the file's own thumbnail item (median
//      and p95; the aim is below 20 ms);
//   4. the time until the first 60 items of the folder have their
//      thumbnails, and the peak of the service's thumbnail cache (its
//      decoded bytes) during the folder pass.
// Every pass starts with an empty service; the files were just written, so
// ours and the peers read them from the page cache alike.
//
//   build/release/bench/thumbnail_folder_bench [--benchmark_repetitions=3]
//
// Making the files takes some 12 GB under the temporary directory, removed
// at exit, and about 100 s on the busy machine below. The peers are optional (Debian:
// libvips-tools, libimage-exiftool-perl, libheif-examples); a missing one
// skips its benchmark and its ratio.
//
// Measured on an 8-core machine (release build) with only a light build
// beside it:
//   whole folder (2,200 items)    134 images/s, 1.65x as fast as the peers' 81
//                                 (the mixed pass also samples the cache
//                                 and times the first screen)
//   2,000 JPEGs 3000x2000         245 images/s, 2.96x as fast as vipsthumbnail
//   200 DNGs, embedded previews   190 images/s, 2.78x as fast as exiftool +
//                                 vipsthumbnail, 26.5x as fast as a full
//                                 LibRaw develop (7.2 images/s; aim 10x)
//   one thumbnail, DNG preview    median 25.5 ms, p95 29.3 ms (aim: under
//                                 20 ms; LibRaw's open and the preview list
//                                 are most of it)
//   one thumbnail, HEIC 12 MP     median 1.43 s with the default preferences,
//                                 which decode the whole image; 12.9 ms
//                                 (p95 56 ms) when the file's own 320-px
//                                 thumbnail item is taken
//   first 60 thumbnails           876 ms
//   thumbnail cache peak          128.0 MiB, its limit (771 thumbnails kept)
// Under a load average near 33 the ratios to the peers stayed between 1.57x
// and 2.00x.
#include "BenchRatioReporter.h"
#include "BenchTools.h"

#include "Kestrum/core/Preferences.h"
#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "Kestrum/model/ScopedURL.h"
#include "Kestrum/renditions/ImageReadRequest.h"
#include "Kestrum/renditions/ImageRendition.h"
#include "Kestrum/renditions/ImageRenditionPreferences.h"
#include "Kestrum/renditions/MediaImageDecoder.h"
#include "Kestrum/renditionservice/ImageRenditionService.h"
#include "tests/Kestrum/renditions/TinyDNG.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace kestrum;

constexpr qint64 gridThumbnailBound = 256;
constexpr int folderItemCount = 2200;
constexpr int rawEvery = 11; // every eleventh item is a DNG: 200 of 2,200
constexpr int photoWidth = 3000;
constexpr int photoHeight = 2000;
constexpr int photoVariants = 8;
constexpr int rawVariants = 4;
constexpr std::size_t firstScreenItems = 60;
constexpr int heicLatencySamples = 10;

int coreCount()
{
    return std::max(1, QThread::idealThreadCount());
}

// An APP1 segment with an EXIF block: a camera's make and model, a capture
// date and, in the second directory, `thumbnail` as the EXIF thumbnail.
QByteArray exifSegmentWithThumbnail(const QByteArray& thumbnail, const QString& dateTimeOriginal)
{
    using W = test::TinyTIFFWriter;
    QByteArray tiff = QByteArray("II") + W::u16(42) + W::u32(0);
    const auto thumbnailOffset = uint32_t(tiff.size());
    tiff += thumbnail;
    const uint32_t exifIFD = W::writeIFD(tiff, {W::asciiEntry(36867, dateTimeOriginal)}, 0);
    const uint32_t thumbnailIFD = W::writeIFD(
        tiff,
        {W::shortEntry(259, {6}), W::longEntry(513, thumbnailOffset), W::longEntry(514, uint32_t(thumbnail.size()))},
        0);
    const uint32_t mainIFD =
        W::writeIFD(tiff,
                    {W::asciiEntry(271, QStringLiteral("Kestrum")), W::asciiEntry(272, QStringLiteral("Bench Camera")),
                     W::shortEntry(274, {1}), W::asciiEntry(306, dateTimeOriginal), W::longEntry(34665, exifIFD)},
                    thumbnailIFD);
    W::patch32(tiff, 4, mainIFD);
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    const int length = int(payload.size()) + 2;
    return QByteArray("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) + payload;
}

// `jpeg` with `segment` right after its start-of-image marker.
QByteArray jpegWithSegment(const QByteArray& jpeg, const QByteArray& segment)
{
    return jpeg.left(2) + segment + jpeg.mid(2);
}

struct ThumbnailFolder {
    QTemporaryDir dir;
    QTemporaryDir peerDir; // the peers' output and lists, apart from the endpoint's folder
    std::shared_ptr<FilesystemEndpoint> endpoint;
    std::optional<ImageRenditionPreferences> gridPreferences; // those of a fresh preference store
    std::vector<CullableRef> items;                           // the folder in name order, as the grid shows it
    std::vector<CullableRef> jpegItems;
    std::vector<CullableRef> rawItems;
    QStringList rawPaths;
    std::optional<CullableRef> heic; // beside the folder's items, asked for alone
    QString jpegList;                // NUL-separated paths for xargs
    QString rawList;
    QString previewList; // where ExifTool writes the DNGs' previews
    bool complete = false;
};

bool writeList(const QString& path, const QStringList& entries)
{
    QByteArray bytes;
    for (const QString& entry : entries)
        bytes += entry.toUtf8() + '\0';
    return test::writeFile(path, bytes);
}

// The folder, made once.
ThumbnailFolder& thumbnailFolder()
{
    static std::mutex mutex;
    static std::unique_ptr<ThumbnailFolder> made;
    const std::lock_guard lock(mutex);
    if (made)
        return *made;
    made = std::make_unique<ThumbnailFolder>();
    ThumbnailFolder& f = *made;
    QElapsedTimer clock;
    clock.start();

    // A few distinct pictures, made in parallel; the files share them.
    struct Picture {
        QByteArray jpeg;
        QByteArray exifThumbnail;
    };
    std::vector<std::future<Picture>> pictureJobs;
    for (int i = 0; i < photoVariants; ++i)
        pictureJobs.push_back(std::async(std::launch::async, [i] {
            const QImage image = photoLikeImage(photoWidth, photoHeight, quint32(100 + i));
            return Picture{jpegBytes(image), jpegBytes(image.scaled(160, 107))};
        }));
    std::vector<Picture> pictures;
    for (auto& job : pictureJobs)
        pictures.push_back(job.get());
    std::vector<std::future<QByteArray>> rawJobs;
    for (int i = 0; i < rawVariants; ++i)
        rawJobs.push_back(std::async(std::launch::async, [&pictures, i] {
            return test::tinyDNG({.width = photoWidth,
                                  .height = photoHeight,
                                  .previewJPEG = pictures[std::size_t(i)].exifThumbnail,
                                  .subIFDPreviewJPEG = pictures[std::size_t(i)].jpeg});
        }));
    std::vector<QByteArray> raws;
    for (auto& job : rawJobs)
        raws.push_back(job.get());

    QStringList jpegPaths;
    QStringList previewPaths;
    std::map<QString, bool> isRawByName;
    for (int i = 0; i < folderItemCount; ++i) {
        const QString name = QStringLiteral("DSC_%1").arg(i + 1, 5, 10, QLatin1Char('0'));
        const bool isRaw = i % rawEvery == rawEvery - 1;
        const QString path = f.dir.filePath(name + (isRaw ? ".dng" : ".jpg"));
        bool written = false;
        if (isRaw) {
            written = test::writeFile(path, raws[std::size_t(i % rawVariants)]);
            f.rawPaths << path;
            previewPaths << f.peerDir.filePath("previews/" + name + ".jpg");
        } else {
            const Picture& picture = pictures[std::size_t(i % photoVariants)];
            const QString date = QStringLiteral("2024:05:06 %1:%2:%3")
                                     .arg(10 + i / 3600, 2, 10, QLatin1Char('0'))
                                     .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                                     .arg(i % 60, 2, 10, QLatin1Char('0'));
            written = test::writeFile(
                path, jpegWithSegment(picture.jpeg, exifSegmentWithThumbnail(picture.exifThumbnail, date)));
            jpegPaths << path;
        }
        if (!written) {
            std::fprintf(stderr, "thumbnail_folder_bench: could not write %s\n", qPrintable(path));
            return f;
        }
        isRawByName[name] = isRaw;
    }
    QDir(f.peerDir.path()).mkpath(QStringLiteral("previews"));
    QDir(f.peerDir.path()).mkpath(QStringLiteral("thumbnails"));
    f.jpegList = f.peerDir.filePath("jpegs.list");
    f.rawList = f.peerDir.filePath("raws.list");
    f.previewList = f.peerDir.filePath("previews.list");
    if (!writeList(f.jpegList, jpegPaths) || !writeList(f.rawList, f.rawPaths) ||
        !writeList(f.previewList, previewPaths))
        return f;

    if (!QStandardPaths::findExecutable("heif-enc").isEmpty()) {
        const QString source = f.dir.filePath("phone-source.jpg");
        test::writeFile(source, jpegBytes(photoLikeImage(4032, 3024)));
        // Phones store a small thumbnail beside the image, as `-t` does.
        if (!runTool("heif-enc", {"-q", "85", "-t", "320", "-o", f.dir.filePath("phone.heic"), source}))
            std::fprintf(stderr, "thumbnail_folder_bench: heif-enc could not make the HEIC sample\n");
        QFile::remove(source);
    }

    f.endpoint = std::make_shared<FilesystemEndpoint>(
        FilesystemEndpoint::Roots{std::make_shared<const ScopedURL>(
            QUrl::fromLocalFile(f.dir.path()), std::nullopt, false, std::nullopt, ScopedURL::AccessMode::direct)},
        false);
    std::map<QString, CullableRef> byName;
    for (const Cullable& cullable : f.endpoint->loadCullables({})) {
        if (cullable.baseName)
            byName.emplace(*cullable.baseName, cullable.ref);
    }
    if (const auto phone = byName.find(QStringLiteral("phone")); phone != byName.end()) {
        f.heic = phone->second;
        byName.erase(phone);
    }
    for (const auto& [name, ref] : byName) {
        f.items.push_back(ref);
        (isRawByName[name] ? f.rawItems : f.jpegItems).push_back(ref);
    }
    const Preferences preferences(f.peerDir.filePath("preferences.json"));
    f.gridPreferences = ImageRenditionPreferences::thumbnailFromUserDefaults(preferences);
    f.complete = f.items.size() == std::size_t(folderItemCount);
    std::fprintf(stderr, "thumbnail_folder_bench: made %zu items (%zu JPEGs, %zu DNGs) in %.1f s\n", f.items.size(),
                 f.jpegItems.size(), f.rawItems.size(), double(clock.elapsed()) / 1000);
    return f;
}

std::shared_ptr<ImageRenditionService> freshService()
{
    auto service = std::make_shared<ImageRenditionService>();
    service->setLocalThumbnailReadConcurrency(coreCount());
    return service;
}

bool isGridThumbnail(const std::optional<ImageRendition>& rendition)
{
    return rendition && std::max(rendition->image.width(), rendition->image.height()) == gridThumbnailBound;
}

// Runs `work(index)` for every index below `count` on one thread per core,
// in order; gives the seconds from the start at which each index finished.
template <typename Work> std::vector<double> runOnEveryCore(std::size_t count, Work work)
{
    std::vector<double> finished(count);
    std::atomic<std::size_t> next{0};
    QElapsedTimer clock;
    clock.start();
    {
        std::vector<std::jthread> workers;
        for (int i = 0; i < coreCount(); ++i)
            workers.emplace_back([&] {
                for (std::size_t index = next++; index < count; index = next++) {
                    work(index);
                    finished[index] = double(clock.nsecsElapsed()) / 1e9;
                }
            });
    }
    return finished;
}

struct FolderPass {
    double firstScreenSeconds = 0;
    qint64 peakThumbnailCacheBytes = 0;
    std::size_t cachedThumbnails = 0;
    int failures = 0;
};

// One pass of the grid over `items` through a fresh service.
FolderPass passThroughService(const ThumbnailFolder& f, const std::vector<CullableRef>& items)
{
    const auto service = freshService();
    const std::shared_ptr<MediaEndpoint> endpoint = f.endpoint;
    std::atomic<int> failures{0};
    std::atomic<qint64> peak{0};
    const std::vector<double> finished = runOnEveryCore(items.size(), [&](std::size_t index) {
        const ImageReadRequest request{items[index], ImageRenditionTarget::thumbnail(gridThumbnailBound),
                                       *f.gridPreferences};
        try {
            if (!isGridThumbnail(service->image(request, endpoint, ImageRenditionRequestPriority::interactive)))
                ++failures;
        } catch (...) {
            ++failures;
        }
        const qint64 cost = service->counts().thumbnailCost;
        for (qint64 seen = peak.load(); cost > seen && !peak.compare_exchange_weak(seen, cost);) {
        }
    });
    FolderPass pass;
    const std::size_t firstScreen = std::min(firstScreenItems, finished.size());
    if (firstScreen > 0)
        pass.firstScreenSeconds = *std::max_element(finished.begin(), finished.begin() + qsizetype(firstScreen));
    pass.peakThumbnailCacheBytes = peak.load();
    pass.cachedThumbnails = service->counts().thumbnailCount;
    pass.failures = failures.load();
    return pass;
}

// What the summary prints beside the ratios, from the last run of each
// benchmark.
struct Findings {
    std::optional<FolderPass> folder;
    std::map<std::string, std::pair<double, double>> latencies; // median and p95, in ms
};
Findings& findings()
{
    static Findings made;
    return made;
}

// The folder, or nothing (and the benchmark skipped) when it could not be
// made.
ThumbnailFolder* readyFolder(benchmark::State& state)
{
    ThumbnailFolder& f = thumbnailFolder();
    if (f.complete)
        return &f;
    state.SkipWithError("the folder could not be made");
    return nullptr;
}

void runFolderThroughService(benchmark::State& state, std::vector<CullableRef> ThumbnailFolder::*which)
{
    ThumbnailFolder* folder = readyFolder(state);
    if (!folder)
        return;
    ThumbnailFolder& f = *folder;
    const std::vector<CullableRef>& items = f.*which;
    FolderPass pass;
    for (auto _ : state) {
        pass = passThroughService(f, items);
        if (pass.failures > 0) {
            state.SkipWithError("some items gave no 256-px thumbnail");
            return;
        }
    }
    state.counters["images/s"] =
        benchmark::Counter(double(items.size()), benchmark::Counter::kIsIterationInvariantRate);
    if (which == &ThumbnailFolder::items) {
        state.counters["first60_ms"] = pass.firstScreenSeconds * 1000;
        state.counters["cache_peak_MiB"] = double(pass.peakThumbnailCacheBytes) / (1 << 20);
        findings().folder = pass;
    }
}

void BM_Folder_Ours(benchmark::State& state)
{
    runFolderThroughService(state, &ThumbnailFolder::items);
}
void BM_FolderJPEG_Ours(benchmark::State& state)
{
    runFolderThroughService(state, &ThumbnailFolder::jpegItems);
}
void BM_FolderRAW_Ours(benchmark::State& state)
{
    runFolderThroughService(state, &ThumbnailFolder::rawItems);
}

// Runs `arguments` through `xargs -0 -P <cores> -n 25` over the paths of
// `list`.
bool runInParallel(const QString& list, const QStringList& arguments)
{
    return runTool("xargs", QStringList{"-a", list, "-0", "-P", QString::number(coreCount()), "-n", "25"} + arguments);
}

QStringList vipsThumbnailArguments(const ThumbnailFolder& f)
{
    return {"vipsthumbnail", "-s", QString::number(gridThumbnailBound), "-o", f.peerDir.filePath("thumbnails/%s.jpg")};
}

bool peerInstalled(benchmark::State& state, const char* program)
{
    if (!QStandardPaths::findExecutable(program).isEmpty())
        return true;
    state.SkipWithError((std::string(program) + " is not installed").c_str());
    return false;
}

void BM_FolderJPEG_Vips(benchmark::State& state)
{
    ThumbnailFolder* folder = readyFolder(state);
    if (!folder || !peerInstalled(state, "vipsthumbnail"))
        return;
    const ThumbnailFolder& f = *folder;
    for (auto _ : state) {
        if (!runInParallel(f.jpegList, vipsThumbnailArguments(f))) {
            state.SkipWithError("vipsthumbnail failed");
            return;
        }
    }
    state.counters["images/s"] =
        benchmark::Counter(double(f.jpegItems.size()), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_FolderRAW_ExifToolVips(benchmark::State& state)
{
    ThumbnailFolder* folder = readyFolder(state);
    if (!folder || !peerInstalled(state, "exiftool") || !peerInstalled(state, "vipsthumbnail"))
        return;
    const ThumbnailFolder& f = *folder;
    const QStringList extract{
        "exiftool", "-q", "-q", "-b", "-PreviewImage", "-w!", f.peerDir.filePath("previews/%f.jpg")};
    for (auto _ : state) {
        if (!runInParallel(f.rawList, extract)) {
            state.SkipWithError("exiftool could not extract the previews");
            return;
        }
        if (!runInParallel(f.previewList, vipsThumbnailArguments(f))) {
            state.SkipWithError("vipsthumbnail failed on the extracted previews");
            return;
        }
    }
    state.counters["images/s"] =
        benchmark::Counter(double(f.rawPaths.size()), benchmark::Counter::kIsIterationInvariantRate);
}

// The DNGs developed at full size by our LibRaw step, on every core.
void BM_FolderRAW_LibRawFull(benchmark::State& state)
{
    ThumbnailFolder* folder = readyFolder(state);
    if (!folder)
        return;
    const ThumbnailFolder& f = *folder;
    for (auto _ : state) {
        std::atomic<int> failures{0};
        runOnEveryCore(std::size_t(f.rawPaths.size()), [&](std::size_t index) {
            try {
                const QImage image =
                    MediaImageDecoder::decodeLibRawDemosaic(f.rawPaths[qsizetype(index)], gridThumbnailBound, {},
                                                            MediaImageDecoder::LibRawDemosaicSize::full)
                        .image;
                if (std::max(image.width(), image.height()) != gridThumbnailBound)
                    ++failures;
            } catch (...) {
                ++failures;
            }
        });
        if (failures > 0) {
            state.SkipWithError("LibRaw could not develop every DNG");
            return;
        }
    }
    state.counters["images/s"] =
        benchmark::Counter(double(f.rawPaths.size()), benchmark::Counter::kIsIterationInvariantRate);
}

// One request at a time for each of `items` (an item may repeat), each
// answered by a read: the service forgets everything between requests.
void runLatency(benchmark::State& state, const std::string& name, const std::vector<CullableRef>& items,
                const ImageRenditionPreferences& preferences)
{
    ThumbnailFolder& f = thumbnailFolder();
    const auto service = freshService();
    const std::shared_ptr<MediaEndpoint> endpoint = f.endpoint;
    std::vector<double> milliseconds;
    for (auto _ : state) {
        milliseconds.clear();
        for (const CullableRef& item : items) {
            service->removeAllCachedImages();
            const ImageReadRequest request{item, ImageRenditionTarget::thumbnail(gridThumbnailBound), preferences};
            QElapsedTimer clock;
            clock.start();
            std::optional<ImageRendition> rendition;
            try {
                rendition = service->image(request, endpoint, ImageRenditionRequestPriority::interactive);
            } catch (...) {
            }
            milliseconds.push_back(double(clock.nsecsElapsed()) / 1e6);
            if (!isGridThumbnail(rendition)) {
                state.SkipWithError("an item gave no 256-px thumbnail");
                return;
            }
        }
    }
    if (milliseconds.empty())
        return;
    std::sort(milliseconds.begin(), milliseconds.end());
    const double median = milliseconds[milliseconds.size() / 2];
    const double p95 = milliseconds[std::min(milliseconds.size() - 1, milliseconds.size() * 95 / 100)];
    state.counters["median_ms"] = median;
    state.counters["p95_ms"] = p95;
    findings().latencies[name] = {median, p95};
}

void BM_Latency_DNGPreview(benchmark::State& state)
{
    if (const ThumbnailFolder* f = readyFolder(state))
        runLatency(state, "DNG embedded preview", f->rawItems, *f->gridPreferences);
}

void BM_Latency_HEIC(benchmark::State& state)
{
    ThumbnailFolder& f = thumbnailFolder();
    if (!f.heic) {
        state.SkipWithError("no HEIC sample (is heif-enc installed?)");
        return;
    }
    runLatency(state, "HEIC 4032x3024, full image", std::vector<CullableRef>(heicLatencySamples, *f.heic),
               *f.gridPreferences);
}

// The same HEIC with the preference that takes the file's own thumbnail
// item when it reaches the bound (heif-enc wrote a 320-px one).
void BM_Latency_HEICThumbnailItem(benchmark::State& state)
{
    ThumbnailFolder& f = thumbnailFolder();
    if (!f.heic) {
        state.SkipWithError("no HEIC sample (is heif-enc installed?)");
        return;
    }
    ImageRenditionPreferences preferences = *f.gridPreferences;
    preferences.processedImageDecoding = ProcessedImageDecodingPreference::embeddedThumbnail;
    runLatency(state, "HEIC 4032x3024, thumbnail item", std::vector<CullableRef>(heicLatencySamples, *f.heic),
               preferences);
}

BENCHMARK(BM_Folder_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_FolderJPEG_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_FolderJPEG_Vips)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_FolderRAW_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_FolderRAW_ExifToolVips)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_FolderRAW_LibRawFull)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Latency_DNGPreview)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Latency_HEIC)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Latency_HEICThumbnailItem)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    BenchRatioReporter reporter;
    if (!runBenchmarks(argc, argv, reporter))
        return 1;
    const ThumbnailFolder& f = thumbnailFolder();
    // Milliseconds per pass; 0 when the benchmark did not run.
    const auto time = [&](const std::string& name) { return reporter.realTime(name + "/iterations:1/real_time"); };
    const double folder = time("BM_Folder_Ours");
    const double jpegOurs = time("BM_FolderJPEG_Ours");
    const double jpegPeer = time("BM_FolderJPEG_Vips");
    const double rawOurs = time("BM_FolderRAW_Ours");
    const double rawPeer = time("BM_FolderRAW_ExifToolVips");
    const double rawFull = time("BM_FolderRAW_LibRawFull");
    const auto perSecond = [](std::size_t count, double ms) { return double(count) * 1000 / ms; };
    std::printf("\n%d cores\n", coreCount());
    if (folder > 0) {
        std::printf("%-40s %.0f images/s", "whole folder (2,200 items)", perSecond(f.items.size(), folder));
        if (jpegPeer > 0 && rawPeer > 0)
            std::printf(", %.2fx as fast as the peers' %.0f images/s", (jpegPeer + rawPeer) / folder,
                        perSecond(f.items.size(), jpegPeer + rawPeer));
        std::printf("\n");
    }
    if (jpegOurs > 0 && jpegPeer > 0)
        std::printf("%-40s %.2fx as fast as vipsthumbnail\n", "2,000 JPEGs 3000x2000", jpegPeer / jpegOurs);
    if (rawOurs > 0 && rawPeer > 0)
        std::printf("%-40s %.2fx as fast as exiftool + vipsthumbnail\n", "200 DNGs, embedded previews",
                    rawPeer / rawOurs);
    if (rawOurs > 0 && rawFull > 0)
        std::printf("%-40s %.1fx as fast as a full LibRaw develop (aim: 10x or more)\n", "200 DNGs, embedded previews",
                    rawFull / rawOurs);
    for (const auto& [what, latency] : findings().latencies)
        std::printf("%-40s median %.1f ms, p95 %.1f ms (aim: under 20 ms)\n", ("one thumbnail, " + what).c_str(),
                    latency.first, latency.second);
    if (const auto& pass = findings().folder) {
        std::printf("%-40s %.0f ms\n", "first 60 thumbnails of the folder", pass->firstScreenSeconds * 1000);
        std::printf("%-40s %.1f MiB (%zu thumbnails kept at the end)\n", "thumbnail cache peak",
                    double(pass->peakThumbnailCacheBytes) / (1 << 20), pass->cachedThumbnails);
    }
    return 0;
}
