#include "Kestrum/metadata/EXIFData.h"
#include "Kestrum/metadata/ImageOrientationCategory.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using kestrum::EXIFData;
using kestrum::EXIFOrientation;
using kestrum::ImageOrientationCategory;

TEST(ImageOrientationCategory, FromEXIFSizeAndOrientation)
{
    using C = ImageOrientationCategory;
    using O = EXIFOrientation;
    struct Case {
        std::optional<qint64> width;
        std::optional<qint64> height;
        std::optional<O> orientation;
        std::optional<C> expected;
    };
    const Case cases[] = {
        {6000, 4000, std::nullopt, C::landscape},
        {4000, 6000, std::nullopt, C::portrait},
        {3000, 3000, std::nullopt, C::square},
        {6000, 4000, O::normal, C::landscape},
        {6000, 4000, O::rotate180, C::landscape},
        {6000, 4000, O::mirrored, C::landscape},
        {6000, 4000, O::mirroredRotate180, C::landscape},
        {6000, 4000, O::unknown, C::landscape},
        // A quarter turn exchanges width and height.
        {6000, 4000, O::rotate90CW, C::portrait},
        {6000, 4000, O::rotate90CCW, C::portrait},
        {6000, 4000, O::mirroredRotate90CW, C::portrait},
        {6000, 4000, O::mirroredRotate90CCW, C::portrait},
        {4000, 6000, O::rotate90CW, C::landscape},
        {3000, 3000, O::rotate90CCW, C::square},
        {1, 2, std::nullopt, C::portrait},
        // No category without a usable size.
        {std::nullopt, 4000, std::nullopt, std::nullopt},
        {6000, std::nullopt, O::rotate90CW, std::nullopt},
        {0, 4000, std::nullopt, std::nullopt},
        {6000, 0, std::nullopt, std::nullopt},
        {-6000, 4000, std::nullopt, std::nullopt},
        {6000, -4000, O::rotate90CW, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width.value_or(-1)) + "x" + std::to_string(c.height.value_or(-1)) + " " +
                     (c.orientation ? std::to_string(static_cast<int>(*c.orientation)) : std::string("none")));
        EXIFData exif;
        exif.imageWidth = c.width;
        exif.imageHeight = c.height;
        exif.orientation = c.orientation;
        EXPECT_EQ(kestrum::imageOrientationCategoryFromEXIF(exif), c.expected);
    }
}

TEST(ImageOrientationCategory, StoredByCaseName)
{
    EXPECT_EQ(kestrum::toString(ImageOrientationCategory::landscape), QStringLiteral("landscape"));
    EXPECT_EQ(kestrum::toString(ImageOrientationCategory::portrait), QStringLiteral("portrait"));
    EXPECT_EQ(kestrum::toString(ImageOrientationCategory::square), QStringLiteral("square"));
    EXPECT_EQ(kestrum::enumFromString<ImageOrientationCategory>(QStringView(u"square")),
              ImageOrientationCategory::square);
}

TEST(ImageOrientationCategory, AllCasesAndDisplayNames)
{
    std::vector<QString> names;
    std::vector<QString> displayNames;
    for (const auto& c : kestrum::enumCases<ImageOrientationCategory>()) {
        names.push_back(kestrum::toString(c.value));
        displayNames.push_back(kestrum::displayName(c.value));
    }
    EXPECT_EQ(names, (std::vector<QString>{"landscape", "portrait", "square"}));
    EXPECT_EQ(displayNames, (std::vector<QString>{"Landscape", "Portrait", "Square"}));

    EXIFData exif;
    exif.imageWidth = 5001;
    exif.imageHeight = 5000;
    EXPECT_EQ(kestrum::imageOrientationCategoryFromEXIF(exif), ImageOrientationCategory::landscape);
}
