#include "Kestrum/core/Logging.h"

#include <gtest/gtest.h>

KESTRUM_LOGGING_CATEGORY(lcTestCategory, KESTRUM_LOG_SUBSYSTEM_ENGINE, "MediaSession")

TEST(Logging, CategoryNameJoinsSubsystemAndCategory)
{
    EXPECT_STREQ(lcTestCategory().categoryName(), "com.brenvik.kestrumv2.MediaSession");
}

TEST(Logging, PrivateValuesAreStableShortHashes)
{
    const QString a = kestrum::log::privateValue(u"/home/ana/Pictures/wedding");
    EXPECT_EQ(a, kestrum::log::privateValue(u"/home/ana/Pictures/wedding"));
    EXPECT_NE(a, kestrum::log::privateValue(u"/home/ana/Pictures/Wedding"));
    EXPECT_FALSE(a.contains(QStringLiteral("wedding")));
    EXPECT_TRUE(a.startsWith(QStringLiteral("<private:")));
    EXPECT_EQ(a.size(), QStringLiteral("<private:12345678>").size());
}
