// A media session over a folder of 20,000 files (10,000 RAW + JPEG pairs):
// from opening the session until its items are listed and the statistics
// published to a watcher, against `find -printf` printing each file's path,
// size and date in the same run. Afterwards the ratio and the heap memory
// the open session holds per item (the endpoint's included) are printed.
//
//   build/release/bench/media_session_bench
#include "BenchRatioReporter.h"
#include "BenchTools.h"

#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "Kestrum/model/ScopedURL.h"
#include "Kestrum/session/MediaSession.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <malloc.h>

namespace {

using namespace kestrum;

constexpr int sessionBenchItemCount = 10'000;

const QTemporaryDir& sessionFolder()
{
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        made = true;
        for (int i = 0; i < sessionBenchItemCount; ++i) {
            const QString stem = dir.filePath(QStringLiteral("IMG_%1").arg(i, 5, 10, QLatin1Char('0')));
            for (const char* extension : {".CR3", ".JPG"}) {
                QFile file(stem + extension);
                file.open(QIODevice::WriteOnly);
                file.write("x");
            }
        }
    }
    return dir;
}

std::shared_ptr<MediaEndpoint> sessionFolderEndpoint()
{
    const auto root = std::make_shared<const ScopedURL>(QUrl::fromLocalFile(sessionFolder().path()), std::nullopt,
                                                        false, std::nullopt, ScopedURL::AccessMode::direct);
    return std::make_shared<FilesystemEndpoint>(FilesystemEndpoint::Roots{root}, false);
}

// The heap memory in use, in bytes.
double heapBytesInUse()
{
    const auto info = mallinfo2();
    return double(info.uordblks) + double(info.hblkhd);
}

double bytesPerLoadedItem = 0;

void BM_OpenSession_UntilStatistics(benchmark::State& state)
{
    sessionFolder();
    for (auto _ : state) {
        const double before = heapBytesInUse();
        auto session = MediaSession::create(sessionFolderEndpoint());
        auto statistics = session->statisticsUpdates(false);
        session->loadCullables();
        const auto published = statistics.next();
        if (!published || published->totalItems != sessionBenchItemCount)
            state.SkipWithError("the statistics do not count every item");
        // What stays allocated while the session holds its items.
        bytesPerLoadedItem = (heapBytesInUse() - before) / sessionBenchItemCount;
    }
}
BENCHMARK(BM_OpenSession_UntilStatistics)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenSession_Find(benchmark::State& state)
{
    const QString path = sessionFolder().path();
    for (auto _ : state) {
        if (!runTool("find", {path, "-printf", "%p %s %T@\\n"}))
            state.SkipWithError("find failed");
    }
}
BENCHMARK(BM_OpenSession_Find)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    BenchRatioReporter reporter;
    if (!runBenchmarks(argc, argv, reporter))
        return 1;
    const double ratio =
        reporter.peerOverOurs("BM_OpenSession_UntilStatistics/real_time", "BM_OpenSession_Find/real_time");
    if (ratio > 0)
        std::printf("session over 20,000 files until its statistics: %.2fx the time of find -printf (aim: at most "
                    "3x)\n",
                    1.0 / ratio);
    if (bytesPerLoadedItem > 0)
        std::printf("memory per loaded item before details: %.0f bytes (aim: under 2 KB)\n", bytesPerLoadedItem);
    return 0;
}
