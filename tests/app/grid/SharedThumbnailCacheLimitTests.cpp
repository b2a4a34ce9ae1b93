#include "app/grid/MediaGridThumbnailCache.h"

#include "Kestrum/analysis/ImageAnalysisService.h"
#include "Kestrum/renditionservice/ImageRenditionService.h"
#include "app/settings/ImageRenditionPreferences.h"
#include "app/shell/RootView.h"
#include "tests/app/support/AppStateFixture.h"
#include "tests/app/support/FakeVolumeMonitor.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

TEST(SharedThumbnailCacheLimitTest, TheStateStartsFromThePreferenceAndTheShellAppliesChanges)
{
    test::AppStateFixture fixture;
    fixture.dependencies.volumeMonitor = std::make_shared<test::FakeVolumeMonitor>();
    fixture.preferences->setValue(ImageRenditionPreferences::thumbnailCacheByteLimitKey, 4096);
    AppState& state = fixture.state();
    ASSERT_NE(state.thumbnailCache(), nullptr);
    EXPECT_EQ(state.thumbnailCache()->totalCostLimit(), 4096);

    RootView view(state);
    view.setRenditionService(std::make_shared<kestrum::ImageRenditionService>());
    view.setAnalysisService(std::make_shared<kestrum::ImageAnalysisService>());
    view.show();
    QImage image(8, 8, QImage::Format_RGB32);
    ASSERT_TRUE(state.thumbnailCache()->store(QStringLiteral("k"), image));
    fixture.preferences->setValue(ImageRenditionPreferences::thumbnailCacheByteLimitKey, -1);
    EXPECT_EQ(state.thumbnailCache()->totalCostLimit(), 0);
    EXPECT_EQ(state.thumbnailCache()->count(), 0);
    EXPECT_FALSE(state.thumbnailCache()->store(QStringLiteral("k"), image));
}

} // namespace
} // namespace vantrel
