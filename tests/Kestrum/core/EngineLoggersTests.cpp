#include "Kestrum/core/EngineLoggers.h"

#include <gtest/gtest.h>

#include <thread>

TEST(EngineLoggers, SixCategoriesOfTheEngineSubsystem)
{
    struct Case {
        const QLoggingCategory& (*logger)();
        const char* name;
    };
    const Case cases[] = {
        {kestrum::lcMediaEndpoint, "com.brenvik.kestrumv2.MediaEndpoint"},
        {kestrum::lcMediaSession, "com.brenvik.kestrumv2.MediaSession"},
        {kestrum::lcMediaOperations, "com.brenvik.kestrumv2.MediaOperations"},
        {kestrum::lcImageAnalysis, "com.brenvik.kestrumv2.ImageAnalysis"},
        {kestrum::lcApplePhotos, "com.brenvik.kestrumv2.ApplePhotos"},
        {kestrum::lcCamera, "com.brenvik.kestrumv2.Camera"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(c.logger().categoryName(), c.name);
        // Concurrent users share one logger.
        const QLoggingCategory* seen[2] = {};
        std::thread a([&] { seen[0] = &c.logger(); });
        std::thread b([&] { seen[1] = &c.logger(); });
        a.join();
        b.join();
        EXPECT_EQ(seen[0], seen[1]);
        EXPECT_EQ(seen[0], &c.logger());
    }
}
