// The filesystem endpoint's two hot paths against peers on the same files,
// in the same run:
//   - listing and pairing a folder of 10,000 files (4,000 RAW + JPEG pairs
//     and 2,000 sidecars) against `find -printf` printing each file's path,
//     size and date;
//   - reading the details of 1,000 JPEGs with XMP sidecars against one
//     `exiftool -fast` process reading the same files.
// After the runs the ratio of each pair is printed.
//
//   build/release/bench/filesystem_endpoint_bench
#include "BenchRatioReporter.h"
#include "BenchTools.h"

#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/endpoint/CullableDetails.h"
#include "Kestrum/endpoint/MediaEndpointOperation.h"
#include "Kestrum/endpoint/MediaEndpointOperationResult.h"
#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "Kestrum/model/PathText.h"
#include "Kestrum/model/ScopedURL.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

using namespace kestrum;


std::shared_ptr<const ScopedURL> root(const QString& path)
{
    return std::make_shared<const ScopedURL>(QUrl::fromLocalFile(path), std::nullopt, false, std::nullopt,
                                             ScopedURL::AccessMode::direct);
}

const QTemporaryDir& listingFolder()
{
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        made = true;
        for (int i = 0; i < 4000; ++i) {
            const QString stem = dir.filePath(QStringLiteral("IMG_%1").arg(i, 5, 10, QLatin1Char('0')));
            for (const char* extension : {".CR3", ".JPG"}) {
                QFile file(stem + extension);
                file.open(QIODevice::WriteOnly);
                file.write("x");
            }
            if (i % 2 == 0) {
                QFile sidecar(stem + ".CR3.xmp");
                sidecar.open(QIODevice::WriteOnly);
                sidecar.write("<x/>");
            }
        }
    }
    return dir;
}

struct DetailsFolder {
    QTemporaryDir dir;
    std::vector<CullableRef> refs;
    std::unique_ptr<FilesystemEndpoint> endpoint;
};

DetailsFolder& detailsFolder()
{
    static DetailsFolder folder;
    if (folder.endpoint)
        return folder;
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(QColor(90, 140, 200));
    const QString first = folder.dir.filePath("IMG_0000.JPG");
    image.save(first, "JPEG", 85);
    runTool("exiftool", {"-q", "-q", "-overwrite_original", "-DateTimeOriginal=2024:05:06 14:03:22", "-Make=Canon",
                         "-Model=Canon EOS R5", "-FNumber=2.8", "-ExposureTime=1/250", "-ISO=200", "-XMP-xmp:Rating=2",
                         "-XMP-dc:Subject=city", "-XMP-dc:Title=Evening", first});
    const QByteArray sidecar =
        R"(<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">
<rdf:Description rdf:about="" xmlns:xmp="http://ns.adobe.com/xap/1.0/" xmlns:dc="http://purl.org/dc/elements/1.1/">
<xmp:Rating>4</xmp:Rating><xmp:Label>Red</xmp:Label>
<dc:subject><rdf:Bag><rdf:li>bridge</rdf:li><rdf:li>night</rdf:li></rdf:Bag></dc:subject>
</rdf:Description></rdf:RDF></x:xmpmeta>
)";
    for (int i = 0; i < 1000; ++i) {
        const QString stem = folder.dir.filePath(QStringLiteral("IMG_%1").arg(i, 4, 10, QLatin1Char('0')));
        if (i > 0)
            QFile::copy(first, stem + ".JPG");
        QFile file(stem + ".xmp");
        file.open(QIODevice::WriteOnly);
        file.write(sidecar);
    }
    folder.endpoint = std::make_unique<FilesystemEndpoint>(FilesystemEndpoint::Roots{root(folder.dir.path())}, false);
    for (const Cullable& cullable : folder.endpoint->loadCullables({}))
        folder.refs.push_back(cullable.ref);
    return folder;
}

void BM_ListAndPair_Endpoint(benchmark::State& state)
{
    FilesystemEndpoint endpoint({root(listingFolder().path())}, false);
    for (auto _ : state) {
        auto cullables = endpoint.loadCullables({});
        benchmark::DoNotOptimize(cullables);
    }
}
BENCHMARK(BM_ListAndPair_Endpoint)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ListAndPair_Find(benchmark::State& state)
{
    const QString path = listingFolder().path();
    for (auto _ : state) {
        if (!runTool("find", {path, "-printf", "%p %s %T@\\n"}))
            state.SkipWithError("find failed");
    }
}
BENCHMARK(BM_ListAndPair_Find)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadDetails_Endpoint(benchmark::State& state)
{
    DetailsFolder& folder = detailsFolder();
    for (auto _ : state) {
        auto batch =
            folder.endpoint->loadDetails(folder.refs, ImageAssetPreference::rawThenProcessed, std::stop_token{});
        if (batch.valuesByRef().size() != folder.refs.size())
            state.SkipWithError("some details were not read");
        benchmark::DoNotOptimize(batch);
    }
}
BENCHMARK(BM_ReadDetails_Endpoint)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadDetails_ExifTool(benchmark::State& state)
{
    const QString path = detailsFolder().dir.path();
    for (auto _ : state) {
        if (!runTool("exiftool", {"-fast", "-j", "-q", "-q", path}))
            state.SkipWithError("exiftool failed");
    }
}
BENCHMARK(BM_ReadDetails_ExifTool)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    BenchRatioReporter reporter;
    if (!runBenchmarks(argc, argv, reporter))
        return 1;
    const auto ratio = [&](const char* ours, const char* peer) { return reporter.peerOverOurs(ours, peer); };
    const double listing = ratio("BM_ListAndPair_Endpoint/real_time", "BM_ListAndPair_Find/real_time");
    const double details = ratio("BM_ReadDetails_Endpoint/real_time", "BM_ReadDetails_ExifTool/iterations:3/real_time");
    if (listing > 0)
        std::printf("listing 10,000 files: endpoint takes %.2fx the time of find -printf (aim: at most 3x)\n",
                    1.0 / listing);
    if (details > 0)
        std::printf("details of 1,000 JPEGs with sidecars: endpoint is %.1fx faster than exiftool -fast (aim: 10x)\n",
                    details);
    return 0;
}
