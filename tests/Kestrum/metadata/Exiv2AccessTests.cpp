#include "Kestrum/metadata/Exiv2Access.h"

#include <exiv2/exiv2.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace kestrum;

TEST(Exiv2Access, NestedUseOnOneThreadDoesNotDeadlockAndPassesResultsThrough)
{
    const std::string value = withExiv2([] {
        return withExiv2([] {
            Exiv2::ExifData exif;
            exif["Exif.Image.Make"] = std::string("Canon");
            return exif["Exif.Image.Make"].toString();
        });
    });
    EXPECT_EQ(value, "Canon");
}

TEST(Exiv2Access, AnExceptionReleasesTheLock)
{
    EXPECT_THROW(withExiv2([]() -> int { throw std::runtime_error("failed inside"); }), std::runtime_error);

    // Another thread can take the lock afterwards.
    std::atomic<bool> entered = false;
    std::jthread other([&] { withExiv2([&] { entered = true; }); });
    other.join();
    EXPECT_TRUE(entered);
}

TEST(Exiv2Access, WorkOfManyThreadsNeverOverlaps)
{
    std::atomic<int> inside = 0;
    std::atomic<int> overlaps = 0;
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < 8; ++t) {
            threads.emplace_back([&] {
                for (int i = 0; i < 200; ++i) {
                    withExiv2([&] {
                        if (inside.fetch_add(1) != 0)
                            ++overlaps;
                        Exiv2::XmpData xmp;
                        xmp["Xmp.dc.format"] = std::string("image/jpeg");
                        inside.fetch_sub(1);
                    });
                }
            });
        }
    }
    EXPECT_EQ(overlaps.load(), 0);
}
