#include "app/browser/RepresentationRules.h"
#include "app/grid/MediaGridCellItem.h"
#include "app/grid/MediaGridCellPainter.h"
#include "tests/app/grid/GridCellTestItems.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace vantrel {
namespace {

using Cell = MediaGridCellItem;
using kestrum::MediaAsset;
using kestrum::MediaAssetKind;

MediaAsset representationAsset(const QString& name, MediaAssetKind kind)
{
    return MediaAsset(kestrum::MediaAssetRef{kestrum::MediaEndpointID{QStringLiteral("test")}, name}, kind, name);
}

// An item named IMG_0001 made of `assets`.
kestrum::SessionCullable itemWithAssets(std::vector<MediaAsset> assets)
{
    kestrum::SessionCullable item = test::tabItem(QStringLiteral("IMG_0001"));
    kestrum::Cullable cullable = item.cullable;
    cullable.assets = std::move(assets);
    return kestrum::SessionCullable(std::move(cullable));
}

QStringList assetRefNames(const std::vector<MediaAsset>& assets)
{
    QStringList names;
    for (const MediaAsset& each : assets)
        names << each.ref.rawValue;
    return names;
}

TEST(RepresentationRulesTest, RawThenProcessedOnlyWithAtMostOneOfEachKind)
{
    const MediaAsset raw = representationAsset("IMG_0001.CR3", MediaAssetKind::raw);
    const MediaAsset raw2 = representationAsset("IMG_0001.DNG", MediaAssetKind::raw);
    const MediaAsset jpeg = representationAsset("IMG_0001.JPG", MediaAssetKind::processed);
    const MediaAsset sidecar = representationAsset("IMG_0001.XMP", MediaAssetKind::xmp);
    struct Case {
        const char* name;
        std::vector<MediaAsset> assets;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"pair in processed-first order", {jpeg, raw, sidecar}, {"IMG_0001.CR3", "IMG_0001.JPG"}},
        {"two RAW files", {raw, raw2, jpeg}, {}},
        {"RAW only", {raw, sidecar}, {"IMG_0001.CR3"}},
        {"XMP only", {sidecar}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(assetRefNames(separateRepresentationAssets(itemWithAssets(c.assets).cullable)), c.expected) << c.name;

    const kestrum::Cullable pair = itemWithAssets({jpeg, raw}).cullable;
    EXPECT_EQ(separateRepresentationPosition(pair, raw), (RepresentationPosition{0, 2}));
    EXPECT_EQ(separateRepresentationPosition(pair, jpeg), (RepresentationPosition{1, 2}));
    // Same name on another endpoint is another file.
    MediaAsset elsewhere = jpeg;
    elsewhere.ref.endpointID = kestrum::MediaEndpointID{QStringLiteral("other")};
    EXPECT_FALSE(separateRepresentationPosition(pair, elsewhere));
    EXPECT_FALSE(separateRepresentationPosition(itemWithAssets({raw}).cullable, raw));
    EXPECT_FALSE(separateRepresentationPosition(itemWithAssets({raw, raw2, jpeg}).cullable, jpeg));
}

struct FrameFixture {
    MediaAsset raw = representationAsset("IMG_0001.CR3", MediaAssetKind::raw);
    MediaAsset jpeg = representationAsset("IMG_0001.JPG", MediaAssetKind::processed);

    // A cell 100 x 80 at (0, 0) showing `shown` of an item of `assets`.
    void show(Cell& cell, std::vector<MediaAsset> assets, const MediaAsset& shown,
              Qt::Orientation orientation = Qt::Horizontal)
    {
        const MediaGridItemPresentation item = MediaGridItemPresentation::fromDisplayItem(
            test::displayItem(itemWithAssets(std::move(assets))), 0, std::nullopt, false, false, std::nullopt, shown);
        Cell::HostConfiguration host;
        host.showsRepresentationBorder = true;
        host.representationBorderOrientation = orientation;
        cell.setBounds(QRectF(0, 0, 100, 80));
        cell.configure(item, host, {});
    }
};

TEST(GridCellRepresentationFrameTest, HorizontalNeighboursJoinAndOnlyTheOuterEndsClose)
{
    FrameFixture fixture;
    Cell rawCell(nullptr, nullptr);
    fixture.show(rawCell, {fixture.jpeg, fixture.raw}, fixture.raw);
    ASSERT_TRUE(rawCell.representationFrame());
    EXPECT_EQ(rawCell.borderWidth(), 0);
    EXPECT_EQ(rawCell.representationFrame()->edges, (std::vector<QLineF>{
                                                        {0.5, 79.5, 100, 79.5}, // bottom, open to the right
                                                        {0.5, 0.5, 100, 0.5},   // top
                                                        {0.5, 0.5, 0.5, 79.5},  // leading
                                                    }));
    EXPECT_EQ(rawCell.representationFrame()->divider, QRectF(99, 0, 1, 80));

    Cell jpegCell(nullptr, nullptr);
    fixture.show(jpegCell, {fixture.jpeg, fixture.raw}, fixture.jpeg);
    ASSERT_TRUE(jpegCell.representationFrame());
    EXPECT_EQ(jpegCell.borderWidth(), 0);
    EXPECT_EQ(jpegCell.representationFrame()->edges,
              (std::vector<QLineF>{
                  {0, 79.5, 99.5, 79.5}, {0, 0.5, 99.5, 0.5}, {99.5, 0.5, 99.5, 79.5}, // trailing
              }));
    EXPECT_FALSE(jpegCell.representationFrame()->divider);
}

TEST(GridCellRepresentationFrameTest, VerticalNeighboursJoinTopToBottom)
{
    FrameFixture fixture;
    Cell first(nullptr, nullptr);
    fixture.show(first, {fixture.raw, fixture.jpeg}, fixture.raw, Qt::Vertical);
    ASSERT_TRUE(first.representationFrame());
    EXPECT_EQ(first.representationFrame()->edges, (std::vector<QLineF>{
                                                      {0.5, 0.5, 99.5, 0.5}, // top
                                                      {0.5, 0.5, 0.5, 80},   // leading, open below
                                                      {99.5, 0.5, 99.5, 80}, // trailing
                                                  }));
    EXPECT_EQ(first.representationFrame()->divider, QRectF(0, 79, 100, 1));

    Cell last(nullptr, nullptr);
    fixture.show(last, {fixture.raw, fixture.jpeg}, fixture.jpeg, Qt::Vertical);
    ASSERT_TRUE(last.representationFrame());
    EXPECT_EQ(last.representationFrame()->edges, (std::vector<QLineF>{
                                                     {0.5, 79.5, 99.5, 79.5}, // bottom
                                                     {0.5, 0, 0.5, 79.5},
                                                     {99.5, 0, 99.5, 79.5},
                                                 }));
    EXPECT_FALSE(last.representationFrame()->divider);
}

TEST(GridCellRepresentationFrameTest, NoFrameWhereTheRuleDoesNotSplitTheItem)
{
    FrameFixture fixture;
    const MediaAsset raw2 = representationAsset("IMG_0001.DNG", MediaAssetKind::raw);
    Cell cell(nullptr, nullptr);
    // Two RAW files: the item is shown whole, with the normal border.
    fixture.show(cell, {fixture.raw, raw2, fixture.jpeg}, fixture.jpeg);
    EXPECT_FALSE(cell.representationFrame());
    EXPECT_EQ(cell.borderWidth(), 1);

    // Split, but the host does not frame representations.
    const MediaGridItemPresentation item =
        MediaGridItemPresentation::fromDisplayItem(test::displayItem(itemWithAssets({fixture.raw, fixture.jpeg})), 0,
                                                   std::nullopt, false, false, std::nullopt, fixture.raw);
    cell.configure(item, {}, {});
    EXPECT_FALSE(cell.representationFrame());
    EXPECT_EQ(cell.borderWidth(), 1);

    // Bounds no larger than the line draw nothing.
    fixture.show(cell, {fixture.raw, fixture.jpeg}, fixture.raw);
    ASSERT_TRUE(cell.representationFrame());
    cell.setBounds(QRectF(0, 0, 1, 80));
    EXPECT_FALSE(cell.representationFrame());
}

TEST(GridCellRepresentationFrameTest, PaintsTheDividerAtTheTrailingSide)
{
    FrameFixture fixture;
    Cell cell(nullptr, nullptr);
    fixture.show(cell, {fixture.raw, fixture.jpeg}, fixture.raw);
    QImage image(100, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPalette palette;
    palette.setColor(QPalette::Mid, QColor(0, 200, 0));
    {
        QPainter painter(&image);
        MediaGridCellPainter::paint(painter, cell, palette);
    }
    EXPECT_EQ(image.pixelColor(99, 40), QColor(0, 200, 0));
    // No cell border at the other side: only the frame's own stroke.
    EXPECT_NE(image.pixelColor(0, 40), QColor(0, 200, 0));
}

} // namespace
} // namespace vantrel
