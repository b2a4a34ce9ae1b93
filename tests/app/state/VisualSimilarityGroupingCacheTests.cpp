#include "app/state/VisualSimilarityGroupingCache.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <future>
#include <vector>

TEST(VisualSimilarityGroupingCache, SharedCacheIsOneInstanceInTheApplicationCaches)
{
    std::vector<std::future<std::shared_ptr<vantrel::VisualSimilarityGroupingCache>>> firstUses;
    for (int i = 0; i < 8; ++i)
        firstUses.push_back(
            std::async(std::launch::async, [] { return vantrel::VisualSimilarityGroupingCache::shared(); }));
    const auto cache = vantrel::VisualSimilarityGroupingCache::shared();
    for (auto& use : firstUses)
        EXPECT_EQ(use.get(), cache);

    const QString expected =
        QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("SimilarScenes"));
    EXPECT_EQ(cache->directoryURL(), QUrl::fromLocalFile(expected));
    EXPECT_EQ(cache->maximumByteCount(), 536'870'912);
}

TEST(VisualSimilarityGroupingCache, CreatingOneTouchesNothing)
{
    const QString folder = QDir::temp().filePath(QStringLiteral("vantrel-similarity-never-created"));
    ASSERT_FALSE(QFileInfo::exists(folder));
    const vantrel::VisualSimilarityGroupingCache cache(QUrl::fromLocalFile(folder), 1024);
    EXPECT_EQ(cache.directoryURL().toLocalFile(), folder);
    EXPECT_EQ(cache.maximumByteCount(), 1024);
    EXPECT_FALSE(QFileInfo::exists(folder));
}
