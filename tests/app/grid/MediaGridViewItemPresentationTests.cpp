#include "app/grid/MediaGridItemPresentation.h"

#include "Kestrum/endpoint/CullableDetails.h"
#include "tests/app/grid/GridCellTestItems.h"

#include <gtest/gtest.h>

using namespace vantrel;

namespace {

kestrum::MediaAsset asset(const QString& name, kestrum::MediaAssetKind kind)
{
    return kestrum::MediaAsset(kestrum::MediaAssetRef{kestrum::MediaEndpointID{"test"}, "file:///x/" + name}, kind,
                               name, std::nullopt, std::nullopt, false, {}, std::nullopt);
}

} // namespace

TEST(GridItemPresentation, StackEntriesReadTheirPlaceWhenExpandedAndTheCountWhenCollapsed)
{
    const struct Case {
        const char* name;
        bool hasStack;
        bool isRepresentative;
        bool isExpanded;
        std::optional<std::int64_t> position;
        std::int64_t count;
        std::optional<QString> expected;
    } cases[] = {
        {"expanded, third member", true, false, true, 2, 7, QStringLiteral("3/7")},
        {"expanded, no position", true, false, true, std::nullopt, 4, QStringLiteral("1/4")},
        {"expanded, representative", true, true, true, 0, 4, QStringLiteral("1/4")},
        {"collapsed", true, true, false, 0, 12, QStringLiteral("12")},
        {"collapsed, not the representative", true, false, false, 3, 12, QStringLiteral("12")},
        {"no stack", false, false, false, std::nullopt, 0, std::nullopt},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        kestrum::StackDisplayItem display = test::displayItem(test::tabItem("a"));
        if (testCase.hasStack)
            display.stack = kestrum::CullableStack{};
        display.isStackRepresentative = testCase.isRepresentative;
        display.isStackExpanded = testCase.isExpanded;
        display.stackPosition = testCase.position;
        display.stackCount = testCase.count;
        const auto presentation =
            MediaGridItemPresentation::fromDisplayItem(display, 0, 1, false, false, std::nullopt, std::nullopt);
        EXPECT_EQ(presentation.stackBadgeText, testCase.expected);
        EXPECT_EQ(presentation.isInExpandedStack, testCase.hasStack && testCase.isExpanded);
        EXPECT_EQ(presentation.stackCount, testCase.count);
    }
}

TEST(GridItemPresentation, VideoOnlyMeansAVideoWithoutRawOrProcessedFiles)
{
    using Kind = kestrum::MediaAssetKind;
    const struct Case {
        const char* name;
        std::vector<kestrum::MediaAsset> assets;
        bool expected;
    } cases[] = {
        {"video and sidecar", {asset("v.mov", Kind::video), asset("v.xmp", Kind::xmp)}, true},
        {"video and thumbnail", {asset("v.mov", Kind::video), asset("v.thm", Kind::thumbnail)}, true},
        {"video and RAW", {asset("v.mov", Kind::video), asset("v.cr3", Kind::raw)}, false},
        {"video and JPEG", {asset("v.mov", Kind::video), asset("v.jpg", Kind::processed)}, false},
        {"no files", {}, false},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        kestrum::SessionCullable item = test::tabItem("v");
        item.cullable.assets = testCase.assets;
        const auto presentation = MediaGridItemPresentation::fromDisplayItem(test::displayItem(item), 0, 1, false,
                                                                             false, std::nullopt, std::nullopt);
        EXPECT_EQ(presentation.isVideoOnly, testCase.expected);
    }
}

TEST(GridItemPresentation, StoredRatingsPassThroughAndNegativeOnesReject)
{
    const struct Case {
        std::optional<std::int64_t> stored;
        qint64 rating;
        bool isRejected;
    } cases[] = {{std::nullopt, 0, false}, {-1, 0, true}, {3, 3, false}, {7, 7, false}};
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.stored.value_or(-99));
        test::GridCellItem cell;
        cell.payload.workflow.rating = testCase.stored;
        const auto presentation = cell.presentation();
        EXPECT_EQ(presentation.rating, testCase.rating);
        EXPECT_EQ(presentation.isRejected, testCase.isRejected);
    }
}
