// Reading the EXIF of a folder of JPEGs with our reader, against ExifTool
// and the exiv2 command-line tool reading the same files in the same run.
//
//   build/release/bench/exif_read_bench
//
// The photos are made at start: QImage writes each JPEG, then one ExifTool
// run stamps a typical camera's tags into all of them.
#include "Kestrum/metadata/EXIFReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

namespace {

bool runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return false;
    // Both pipes go to one channel, which is drained until the tool exits.
    while (process.state() != QProcess::NotRunning && !process.waitForFinished(100))
        process.readAll();
    process.readAll();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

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
                                              "-UserComment=Benchmark",
                                              folder->dir.path()});
    if (!stamped)
        std::fprintf(stderr, "exif_read_bench: exiftool could not stamp the sample photos\n");
    return *folder;
}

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
BENCHMARK(BM_ReadEXIF_Reader)->Arg(200)->Unit(benchmark::kMillisecond);
// Several threads at once: exiv2 calls are serialised behind one lock.
BENCHMARK(BM_ReadEXIF_Reader)->Arg(200)->Threads(4)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ReadEXIF_ExifTool(benchmark::State& state)
{
    const SampleFolder& folder = sampleFolder(int(state.range(0)));
    for (auto _ : state) {
        if (!runTool("exiftool", {"-j", "-n", "-q", "-q", folder.dir.path()}))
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
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
