// Reading the EXIF and the embedded XMP of a folder of JPEGs with our
// readers, against one ExifTool run (batch, "-fast") and the exiv2
// command-line tool reading the same files in the same run. After the runs
// the ratio to ExifTool is printed.
//
//   build/release/bench/exif_read_bench
//
// The photos are made at start: QImage writes each JPEG, then one ExifTool
// run stamps a typical camera's tags and XMP workflow fields into all of them.
#include "BenchRatioReporter.h"
#include "BenchTools.h"

#include "Kestrum/metadata/EXIFPropertyReader.h"
#include "Kestrum/metadata/EXIFReader.h"
#include "Kestrum/model/PathText.h"
#include "Kestrum/xmp/XMPMeta.h"
#include "Kestrum/xmp/XMPPayload.h"
#include "Kestrum/xmp/XMPPayloadReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

namespace {

struct SampleFolder {
    QTemporaryDir dir;
    QStringList paths;
    std::vector<QUrl> urls;
};

// `count` stamped JPEGs of 640 x 480 pixels, made once per count.
const SampleFolder& sampleFolder(int count)
{
    static std::mutex mutex;
    static std::map<int, std::unique_ptr<SampleFolder>> folders;
    const std::lock_guard lock(mutex);
    auto& folder = folders[count];
    if (folder)
        return *folder;
    folder = std::make_unique<SampleFolder>();
    QImage image(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    }
    for (int i = 0; i < count; ++i) {
        const QString path = folder->dir.filePath(QStringLiteral("IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0')));
        image.save(path, "JPEG", 85);
        folder->paths.append(path);
        folder->urls.push_back(QUrl::fromLocalFile(path));
    }
    const bool stamped = runTool("exiftool", {"-q",
                                              "-q",
                                              "-m",
                                              "-overwrite_original",
                                              "-DateTimeOriginal=2024:05:06 14:03:22",
                                              "-OffsetTimeOriginal=+02:00",
                                              "-Make=Canon",
                                              "-Model=Canon EOS R5",
                                              "-LensModel=RF24-70mm F2.8 L IS USM",
                                              "-FNumber=2.8",
                                              "-ExposureTime=1/250",
                                              "-ISO=200",
                                              "-FocalLength=35",
                                              "-GPSLatitude=48.8582",
                                              "-GPSLatitudeRef=N",
                                              "-GPSLongitude=2.2945",
                                              "-GPSLongitudeRef=E",
                                              "-Orientation#=6",
                                              "-Software=Camera 1.0",
                                              "-SerialNumber=012345678",
                                              "-XMP:Rating=3",
                                              "-XMP:Label=Red",
                                              "-XMP:Subject=travel",
                                              "-XMP:Subject=Paris",
                                              "-XMP:Headline=Benchmark headline",
                                              "-UserComment=Benchmark",
                                              folder->dir.path()});
    if (!stamped)
        std::fprintf(stderr, "exif_read_bench: exiftool could not stamp the sample photos\n");
    return *folder;
}

// What the details reader does per file: one exiv2 pass for the EXIF
// properties and the embedded packet, then both parsed into our values.
void BM_ReadEXIFAndXMP_Reader(benchmark::State& state)
{
    const SampleFolder& folder = sampleFolder(int(state.range(0)));
    for (auto _ : state) {
        for (int i = 0; i < folder.paths.size(); ++i) {
            const auto read = kestrum::readEXIFPropertiesWithXMPPacket(folder.paths[i]);
            if (!read) {
                state.SkipWithError("a sample photo did not read");
                return;
            }
            auto exif = kestrum::EXIFReader::parseProperties(read->properties, kestrum::pathExtension(folder.paths[i]),
                                                             folder.urls[size_t(i)]);
            benchmark::DoNotOptimize(exif);
            if (read->xmpPacket) {
                if (const auto meta = kestrum::XMPMeta::initWithData(*read->xmpPacket)) {
                    auto payload = kestrum::readXMPPayload(*meta);
                    benchmark::DoNotOptimize(payload);
                }
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadEXIFAndXMP_Reader)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// EXIF alone through the public reader; several threads at once (exiv2
// calls are serialised behind one lock).
void BM_ReadEXIF_Reader(benchmark::State& state)
{
    const SampleFolder& folder = sampleFolder(int(state.range(0)));
    for (auto _ : state) {
        for (const QUrl& url : folder.urls) {
            auto data = kestrum::EXIFReader::readEXIF(url);
            benchmark::DoNotOptimize(data);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadEXIF_Reader)->Arg(200)->Threads(4)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ReadEXIF_ExifTool(benchmark::State& state)
{
    const SampleFolder& folder = sampleFolder(int(state.range(0)));
    for (auto _ : state) {
        if (!runTool("exiftool", {"-j", "-fast", "-n", "-q", "-q", folder.dir.path()}))
            state.SkipWithError("exiftool failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadEXIF_ExifTool)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadEXIF_Exiv2Tool(benchmark::State& state)
{
    const SampleFolder& folder = sampleFolder(int(state.range(0)));
    for (auto _ : state) {
        if (!runTool("exiv2", QStringList{"-q", "-pa"} + folder.paths))
            state.SkipWithError("exiv2 failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadEXIF_Exiv2Tool)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    BenchRatioReporter reporter;
    if (!runBenchmarks(argc, argv, reporter))
        return 1;
    const double ratio =
        reporter.peerOverOurs("BM_ReadEXIFAndXMP_Reader/200/real_time", "BM_ReadEXIF_ExifTool/200/real_time");
    if (ratio > 0)
        std::printf("EXIF and XMP of 200 JPEGs: our readers are %.1fx faster than exiftool -j -fast (aim: 10x)\n",
                    ratio);
    return 0;
}
