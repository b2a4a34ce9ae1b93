// Several threads using one endpoint at once: reads while the watcher hands
// out events, cancellation of reads in progress, connection probes while a
// root comes and goes. These mostly matter under the thread sanitizer; in a
// normal build they check that nothing hangs, throws or loses a result.

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/endpoint/BulkDetailsReadProgress.h"
#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/endpoint/CullableDetails.h"
#include "Kestrum/filesystem/FilesystemConnectionStateTracker.h"
#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "Kestrum/model/MediaEndpointReadError.h"
#include "Kestrum/renditions/ImageReadRequest.h"
#include "Kestrum/renditions/ImageRendition.h"
#include "Kestrum/renditions/RawDecodingPreference.h"

#include "ChangeSignalTesting.h"
#include "FilesystemTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace kestrum {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using test::rootUnavailable;

// Runs `body` on `count` threads until `until`, then joins them.
template <typename Body> void onThreads(int count, Clock::time_point until, Body body)
{
    std::vector<std::jthread> threads;
    for (int i = 0; i < count; ++i) {
        threads.emplace_back([&, i] {
            for (int round = 0; Clock::now() < until; ++round)
                body(i, round);
        });
    }
}

TEST(FilesystemEndpointConcurrency, ReadsRunBesideTheWatcherAndItsReceiverLeavingMidway)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    for (int i = 0; i < 6; ++i) {
        test::writeJPEG(QStringLiteral("%1/Day%2/IMG_%3.JPG").arg(root).arg(i % 2).arg(i));
        test::writeSidecar(QStringLiteral("%1/Day%2/IMG_%3.xmp").arg(root).arg(i % 2).arg(i),
                           QStringLiteral("<xmp:Rating>%1</xmp:Rating>").arg(i % 5));
    }
    FilesystemEndpoint endpoint({test::directRoot(root)}, true);
    const std::vector<Cullable> listed = endpoint.getCullables({});
    ASSERT_EQ(listed.size(), 6u);
    std::vector<CullableRef> refs;
    for (const Cullable& cullable : listed)
        refs.push_back(cullable.ref);

    std::atomic<int> signalsSeen{0};
    std::atomic<int> unexpectedFailures{0};
    std::jthread consumer;
    {
        auto receiver = std::make_shared<ChannelReceiver<MediaEndpointChangeSignal>>(endpoint.changeSignals());
        consumer = std::jthread([receiver, &signalsSeen](std::stop_token stop) {
            while (receiver->next(stop))
                ++signalsSeen;
            // Leaves while events may still be arriving.
            receiver->cancel();
        });
    }

    const auto until = Clock::now() + 800ms;
    std::jthread writer([&] {
        for (int round = 0; Clock::now() < until; ++round) {
            const QString day = QStringLiteral("%1/Day%2").arg(root).arg(round % 2);
            test::writeSidecar(day + QStringLiteral("/IMG_%1.xmp").arg(round % 6),
                               QStringLiteral("<xmp:Rating>%1</xmp:Rating>").arg(round % 5));
            const QString extra = day + QStringLiteral("/NEW_%1.JPG").arg(round % 3);
            if (QFile::exists(extra))
                QFile::remove(extra);
            else
                test::writeJPEG(extra, QSize(8, 8));
            const QString folder = QStringLiteral("%1/Burst%2").arg(root).arg(round % 2);
            if (QDir(folder).exists())
                QDir(folder).removeRecursively();
            else
                test::touch(folder + "/B.JPG");
            std::this_thread::sleep_for(5ms);
        }
    });
    onThreads(3, until, [&](int thread, int round) {
        try {
            switch ((thread + round) % 4) {
            case 0: {
                const auto batch = endpoint.loadDetails(refs, ImageAssetPreference::rawThenProcessed, {});
                if (batch.valuesByRef().size() + batch.failuresByRef().size() + batch.absentRefs().size() !=
                    refs.size())
                    ++unexpectedFailures;
                break;
            }
            case 1:
                endpoint.loadLightweightDetails(refs, {});
                break;
            case 2:
                endpoint.getCullables({});
                break;
            case 3:
                endpoint.loadImages(
                    ImageReadRequest{refs[std::size_t(round) % refs.size()], ImageRenditionTarget::thumbnail(64),
                                     ImageRenditionPreferences{ImageAssetPreference::rawThenProcessed,
                                                               RawDecodingPreference::embeddedPreview(),
                                                               EmbeddedPreviewSelection::smallestSatisfyingTarget,
                                                               ProcessedImageDecodingPreference::fullImage, true}},
                    {});
                break;
            }
        } catch (const MediaEndpointReadError&) {
            // A file replaced between listing and reading.
        } catch (...) {
            ++unexpectedFailures;
        }
    });
    writer.join();
    consumer.request_stop();
    consumer.join();
    EXPECT_EQ(unexpectedFailures.load(), 0);
    EXPECT_GT(signalsSeen.load(), 0);
}

TEST(FilesystemEndpointConcurrency, ABulkReadStoppedWhileItsWorkersRunEndsWithCancellation)
{
    QTemporaryDir dir;
    std::vector<CullableRef> refs;
    for (int i = 0; i < 24; ++i)
        test::writeJPEG(QStringLiteral("%1/IMG_%2.JPG").arg(dir.path()).arg(i));
    FilesystemEndpoint endpoint({test::directRoot(dir.path())}, false);
    for (const Cullable& cullable : endpoint.getCullables({}))
        refs.push_back(cullable.ref);
    for (const auto delay : {0us, 200us, 1000us, 3000us}) {
        SCOPED_TRACE(delay.count());
        std::stop_source stop;
        std::jthread canceller([&] {
            std::this_thread::sleep_for(delay);
            stop.request_stop();
        });
        try {
            const auto batch = endpoint.loadDetails(refs, ImageAssetPreference::rawThenProcessed,
                                                    BulkDetailsProgressHandler([](const auto&) {}), stop.get_token());
            // Finished before the stop arrived: complete.
            EXPECT_EQ(batch.valuesByRef().size(), refs.size());
        } catch (const CancellationError&) {
        }
    }
}

TEST(FilesystemEndpointConcurrency, ConnectionIsTrackedFromManyThreadsWhileTheRootComesAndGoes)
{
    QTemporaryDir dir;
    const QString root = dir.path() + "/card";
    const QString away = dir.path() + "/away";
    QDir().mkpath(root);
    FilesystemEndpoint endpoint({test::directRoot(root)}, false);
    auto changes = endpoint.connectionChanges();

    const auto until = Clock::now() + 400ms;
    std::jthread mover([&] {
        while (Clock::now() < until) {
            QDir().rename(root, away);
            std::this_thread::sleep_for(1ms);
            QDir().rename(away, root);
        }
    });
    onThreads(3, until, [&](int thread, int) {
        if (thread == 0) {
            endpoint.connectionStateTracker()->state();
        } else {
            FilesystemEndpoint copy(endpoint);
            copy.loadConnectionState({});
        }
    });
    mover.join();

    // Copies share one tracker: three failures in a row disconnect them all.
    ASSERT_TRUE(QDir().rename(root, away));
    for (int i = 0; i < 3; ++i)
        FilesystemEndpoint(endpoint).loadConnectionState({});
    EXPECT_EQ(endpoint.connectionStateTracker()->state(), rootUnavailable);
    ASSERT_TRUE(QDir().rename(away, root));
    EXPECT_EQ(endpoint.loadConnectionState({}), MediaEndpointConnectionState::connected());
    changes.cancel();
}

} // namespace
} // namespace kestrum
