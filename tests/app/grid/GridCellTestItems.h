#pragma once

#include "Kestrum/endpoint/CullableDetails.h"
#include "app/grid/MediaGridItemPresentation.h"
#include "tests/app/support/TabItems.h"

#include <QImage>

#include <optional>

namespace vantrel::test {

// A display row of `item` outside any stack.
inline kestrum::StackDisplayItem displayItem(const kestrum::SessionCullable& item)
{
    kestrum::StackDisplayItem display;
    display.snapshot = item;
    return display;
}

// A grid cell of the item `name` with loaded details: its workflow and own
// metadata as given, and the EXIF pixel size when `pixelSize` is set.
struct GridCellItem {
    QString name = QStringLiteral("IMG_0001");
    kestrum::XMPPayload payload;
    std::optional<QSize> pixelSize;
    kestrum::EXIFOrientation orientation = kestrum::EXIFOrientation::normal;

    MediaGridItemPresentation presentation() const
    {
        kestrum::SessionCullable item = tabItem(name);
        kestrum::CullableDetails details;
        details.ref = item.cullable.ref;
        details.metadata = kestrum::CullableMetadata{item.cullable.ref, payload, {}};
        details.exif = kestrum::MediaAssetEXIFData{};
        details.exif->data.orientation = orientation;
        if (pixelSize) {
            details.exif->data.imageWidth = pixelSize->width();
            details.exif->data.imageHeight = pixelSize->height();
        }
        item = kestrum::SessionCullable(item.cullable, std::move(details));
        return MediaGridItemPresentation::fromDisplayItem(displayItem(item), 0, 0, false, false, std::nullopt,
                                                          std::nullopt);
    }
};

inline kestrum::XMPCrop cropOf(double left, double top, double right, double bottom, double angle = 0)
{
    return kestrum::XMPCrop::initWithEdges(left, top, right, bottom, angle, 0);
}

// An image whose left half is red and right half blue.
inline QImage halvesImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    for (int y = 0; y < height; ++y)
        for (int x = width / 2; x < width; ++x)
            image.setPixelColor(x, y, Qt::blue);
    return image;
}

} // namespace vantrel::test
