// Thumbnail (256 px) and display (2048 px) renditions through the folder
// endpoint, as the grid and the full view ask for them, against peers on
// the same files in the same run:
//   - a 24-megapixel JPEG, against `vipsthumbnail` (which also shrinks on
//     load);
//   - a DNG whose full-size JPEG preview is a strip in a sub-directory (the
//     layout cameras and converters write), against `exiftool -b
//     -PreviewImage` followed by `vipsthumbnail` on the extracted preview;
//   - a 12-megapixel HEIC (when `heif-enc` is installed to make one),
//     against `vipsthumbnail`;
//   - a linear DNG without previews, which goes to LibRaw's demosaic (no
//     peer here).
// The decodes run on the engine's decode threads, so every time is wall
// clock. After the runs each ratio to its peer is printed.
//
//   build/release/bench/rendition_bench [--benchmark_repetitions=3]
//
// The files are made at start: QImage writes the JPEGs, our test builder
// writes the DNGs and `heif-enc` encodes the HEIC. The peers are optional
// (Debian: libvips-tools, libimage-exiftool-perl, libheif-examples); a
// missing one skips its benchmark.
#include "BenchRatioReporter.h"
#include "BenchTools.h"

#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "Kestrum/model/ScopedURL.h"
#include "Kestrum/renditions/ImageReadRequest.h"
#include "Kestrum/renditions/ImageRendition.h"
#include "Kestrum/renditions/RawDecodingPreference.h"
#include "tests/Kestrum/renditions/TinyDNG.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace {

using namespace kestrum;

constexpr qint64 thumbnailBound = 256;
constexpr qint64 displayBound = 2048;

struct Samples {
    QTemporaryDir dir;
    std::unique_ptr<FilesystemEndpoint> endpoint;
    std::map<QString, CullableRef> refs; // by item name
    std::map<QString, QString> paths;    // by item name
    QTemporaryDir peerDir;               // the peers' output, apart from the endpoint's folder
};

// The sample folder, made once.
Samples& samples()
{
    static std::mutex mutex;
    static std::unique_ptr<Samples> made;
    const std::lock_guard lock(mutex);
    if (made)
        return *made;
    made = std::make_unique<Samples>();
    Samples& s = *made;
    const QByteArray photo = jpegBytes(photoLikeImage(6000, 4000));
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        const QString path = s.dir.filePath(name);
        if (!test::writeFile(path, bytes))
            std::fprintf(stderr, "rendition_bench: could not write %s\n", qPrintable(path));
        s.paths[QFileInfo(name).completeBaseName()] = path;
    };
    write("photo.jpg", photo);
    // A real DNG also carries a small thumbnail in its first directory; it
    // is too small for either bound, so the large preview is the one taken.
    // The RAW image has the preview's size, as a camera's has: a preview of
    // another aspect ratio is cropped to the RAW image's and would miss the
    // bound. Its pixels are left out: the preview is all that is read.
    write("preview.dng", test::tinyDNG({.width = 6000,
                                        .height = 4000,
                                        .previewJPEG = jpegBytes(photoLikeImage(160, 107)),
                                        .subIFDPreviewJPEG = photo,
                                        .pixelData = false}));
    write("linear.dng", test::tinyDNG({.width = 2400, .height = 1600}));
    if (!QStandardPaths::findExecutable("heif-enc").isEmpty()) {
        const QString source = s.dir.filePath("heic-source.jpg");
        test::writeFile(source, jpegBytes(photoLikeImage(4032, 3024)));
        const QString heic = s.dir.filePath("phone.heic");
        if (runTool("heif-enc", {"-q", "85", "-o", heic, source}))
            s.paths["phone"] = heic;
        else
            std::fprintf(stderr, "rendition_bench: heif-enc could not make the HEIC sample\n");
        QFile::remove(source);
    }

    s.endpoint = std::make_unique<FilesystemEndpoint>(
        FilesystemEndpoint::Roots{std::make_shared<const ScopedURL>(
            QUrl::fromLocalFile(s.dir.path()), std::nullopt, false, std::nullopt, ScopedURL::AccessMode::direct)},
        false);
    for (const Cullable& cullable : s.endpoint->loadCullables({})) {
        if (cullable.baseName)
            s.refs.emplace(*cullable.baseName, cullable.ref);
    }
    return s;
}

// Our rendition of `item` for `target`, as the grid or the full view asks.
void runOurs(benchmark::State& state, const QString& item, const ImageRenditionTarget& target)
{
    Samples& s = samples();
    const auto ref = s.refs.find(item);
    if (ref == s.refs.end()) {
        state.SkipWithError("no such sample");
        return;
    }
    const ImageReadRequest request{ref->second, target,
                                   ImageRenditionPreferences{ImageAssetPreference::rawThenProcessed,
                                                             RawDecodingPreference::embeddedPreview(),
                                                             EmbeddedPreviewSelection::smallestSatisfyingTarget,
                                                             ProcessedImageDecodingPreference::fullImage, true}};
    const qint64 bound = *target.clampedMaxDimension();
    for (auto _ : state) {
        std::optional<ImageRendition> rendition;
        try {
            rendition = s.endpoint->loadImages(request, std::stop_token{});
        } catch (...) {
        }
        if (!rendition || std::max(rendition->image.width(), rendition->image.height()) != bound) {
            state.SkipWithError("the rendition did not decode at its bound");
            return;
        }
        benchmark::DoNotOptimize(rendition);
    }
}

// `vipsthumbnail` on `path`, preceded by ExifTool extracting the preview
// when `extractPreview`.
void runPeer(benchmark::State& state, const QString& item, qint64 bound, bool extractPreview)
{
    Samples& s = samples();
    const auto path = s.paths.find(item);
    if (path == s.paths.end()) {
        state.SkipWithError("no such sample");
        return;
    }
    // ExifTool writes the preview beside the output, named after the file.
    const QString preview = s.peerDir.filePath(QFileInfo(path->second).completeBaseName() + ".jpg");
    const QString previewPattern = s.peerDir.path() + "/%f.jpg";
    const QString output = s.peerDir.filePath("output.jpg");
    for (auto _ : state) {
        if (extractPreview) {
            if (!runTool("exiftool", {"-q", "-q", "-b", "-PreviewImage", "-w!", previewPattern, path->second})) {
                state.SkipWithError("exiftool could not extract the preview");
                return;
            }
        }
        if (!runTool("vipsthumbnail",
                     {extractPreview ? preview : path->second, "-s", QString::number(bound), "-o", output})) {
            state.SkipWithError("vipsthumbnail failed (is libvips-tools installed?)");
            return;
        }
    }
}

void BM_Thumbnail_JPEG_Ours(benchmark::State& state)
{
    runOurs(state, "photo", ImageRenditionTarget::thumbnail(thumbnailBound));
}
void BM_Thumbnail_JPEG_Vips(benchmark::State& state)
{
    runPeer(state, "photo", thumbnailBound, false);
}
void BM_Display_JPEG_Ours(benchmark::State& state)
{
    runOurs(state, "photo", ImageRenditionTarget::display(displayBound));
}
void BM_Display_JPEG_Vips(benchmark::State& state)
{
    runPeer(state, "photo", displayBound, false);
}
void BM_Thumbnail_DNG_Ours(benchmark::State& state)
{
    runOurs(state, "preview", ImageRenditionTarget::thumbnail(thumbnailBound));
}
void BM_Thumbnail_DNG_ExifToolVips(benchmark::State& state)
{
    runPeer(state, "preview", thumbnailBound, true);
}
void BM_Display_DNG_Ours(benchmark::State& state)
{
    runOurs(state, "preview", ImageRenditionTarget::display(displayBound));
}
void BM_Display_DNG_ExifToolVips(benchmark::State& state)
{
    runPeer(state, "preview", displayBound, true);
}
void BM_Thumbnail_HEIC_Ours(benchmark::State& state)
{
    runOurs(state, "phone", ImageRenditionTarget::thumbnail(thumbnailBound));
}
void BM_Thumbnail_HEIC_Vips(benchmark::State& state)
{
    runPeer(state, "phone", thumbnailBound, false);
}
void BM_Display_HEIC_Ours(benchmark::State& state)
{
    runOurs(state, "phone", ImageRenditionTarget::display(displayBound));
}
void BM_Display_HEIC_Vips(benchmark::State& state)
{
    runPeer(state, "phone", displayBound, false);
}
void BM_Thumbnail_LinearDNG_Ours(benchmark::State& state)
{
    runOurs(state, "linear", ImageRenditionTarget::thumbnail(thumbnailBound));
}

BENCHMARK(BM_Thumbnail_JPEG_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Thumbnail_JPEG_Vips)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Display_JPEG_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Display_JPEG_Vips)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Thumbnail_DNG_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Thumbnail_DNG_ExifToolVips)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Display_DNG_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Display_DNG_ExifToolVips)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Thumbnail_HEIC_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Thumbnail_HEIC_Vips)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Display_HEIC_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Display_HEIC_Vips)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Thumbnail_LinearDNG_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    BenchRatioReporter reporter;
    if (!runBenchmarks(argc, argv, reporter))
        return 1;
    struct Pair {
        const char* what;
        const char* ours;
        const char* peer;
        const char* peerName;
    };
    const Pair pairs[] = {
        {"JPEG 6000x4000, thumbnail 256", "BM_Thumbnail_JPEG_Ours/real_time", "BM_Thumbnail_JPEG_Vips/real_time",
         "vipsthumbnail"},
        {"JPEG 6000x4000, display 2048", "BM_Display_JPEG_Ours/real_time", "BM_Display_JPEG_Vips/real_time",
         "vipsthumbnail"},
        {"DNG with 6000x4000 preview, thumbnail 256", "BM_Thumbnail_DNG_Ours/real_time",
         "BM_Thumbnail_DNG_ExifToolVips/real_time", "exiftool + vipsthumbnail"},
        {"DNG with 6000x4000 preview, display 2048", "BM_Display_DNG_Ours/real_time",
         "BM_Display_DNG_ExifToolVips/real_time", "exiftool + vipsthumbnail"},
        {"HEIC 4032x3024, thumbnail 256", "BM_Thumbnail_HEIC_Ours/real_time", "BM_Thumbnail_HEIC_Vips/real_time",
         "vipsthumbnail"},
        {"HEIC 4032x3024, display 2048", "BM_Display_HEIC_Ours/real_time", "BM_Display_HEIC_Vips/real_time",
         "vipsthumbnail"},
    };
    for (const Pair& pair : pairs) {
        const double ours = reporter.realTime(pair.ours);
        const double ratio = reporter.peerOverOurs(pair.ours, pair.peer);
        if (ours > 0 && ratio > 0)
            std::printf("%-44s ours %8.1f ms, %.2fx as fast as %s\n", pair.what, ours, ratio, pair.peerName);
        else if (ours > 0)
            std::printf("%-44s ours %8.1f ms (no peer time)\n", pair.what, ours);
    }
    if (const double linear = reporter.realTime("BM_Thumbnail_LinearDNG_Ours/real_time"); linear > 0)
        std::printf("%-44s ours %8.1f ms (LibRaw demosaic)\n", "linear DNG 2400x1600, thumbnail 256", linear);
    return 0;
}
