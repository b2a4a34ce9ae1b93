#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "Kestrum/filesystem/FilesystemEndpointCapabilities.h"

#include "FilesystemTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace kestrum {
namespace {

using namespace std::chrono_literals;
using Detected = FilesystemEndpointCapabilities::Detected;

const MediaEndpointCapabilities noTrash = MediaEndpointCapabilities(4095).subtracting(MediaEndpointCapabilities::trash);

TEST(FilesystemEndpointCapabilities, detectionRunsOnceWhenFirstAskedWhoeverAsks)
{
    std::atomic<int> runs{0};
    const FilesystemEndpointCapabilities capabilities([&runs] {
        ++runs;
        std::this_thread::sleep_for(20ms); // slow, as a stalled mount is
        return Detected{noTrash, true};
    });
    EXPECT_EQ(runs, 0) << "nothing is detected before it is asked for";

    const FilesystemEndpointCapabilities copy(capabilities);
    std::vector<std::jthread> askers;
    std::atomic<int> wrong{0};
    for (int i = 0; i < 6; ++i) {
        askers.emplace_back([&, i] {
            const auto& asked = i % 2 ? capabilities : copy;
            if (asked.value() != noTrash || !asked.isNetworkBacked() ||
                asked.contains(MediaEndpointCapabilities::trash))
                ++wrong;
        });
    }
    askers.clear();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(runs, 1) << "copies and concurrent askers share one detection";
}

TEST(FilesystemEndpointCapabilities, anAssignedSetBelongsToItsCopy)
{
    FilesystemEndpointCapabilities capabilities([] { return Detected{noTrash, true}; });
    const FilesystemEndpointCapabilities copy(capabilities);
    capabilities.assign(MediaEndpointCapabilities::rename);
    EXPECT_EQ(capabilities.value(), MediaEndpointCapabilities::rename);
    EXPECT_TRUE(capabilities.isNetworkBacked()) << "the share is still detected";
    EXPECT_EQ(copy.value(), noTrash);
}

TEST(FilesystemEndpointCapabilities, buildingAnEndpointTouchesNoRootAndCopiesAskOnce)
{
    QTemporaryDir dir;
    auto access = std::make_shared<test::CountingAccess>();
    const FilesystemEndpoint endpoint({test::scopedRoot(dir.path(), access)}, false);
    const FilesystemEndpoint copy(endpoint);
    EXPECT_EQ(access->starts, 0) << "building left the root's file system alone";

    const MediaEndpointCapabilities detected = copy.capabilities();
    const int startsOfOneDetection = access->starts;
    EXPECT_GT(startsOfOneDetection, 0);
    EXPECT_EQ(endpoint.capabilities(), detected);
    EXPECT_FALSE(endpoint.isNetworkBacked());
    EXPECT_EQ(access->starts, startsOfOneDetection) << "the copies detected once between them";
    EXPECT_EQ(access->starts, access->stops);
}

} // namespace
} // namespace kestrum
