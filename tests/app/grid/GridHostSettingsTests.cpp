#include "app/grid/GridHostSettings.h"

#include "Kestrum/core/Preferences.h"
#include "tests/support/TestSupport.h"

#include <QGuiApplication>
#include <QPalette>

#include <gtest/gtest.h>

using namespace vantrel;

namespace {

struct HostPreferences {
    test::TempFolder folder;
    kestrum::Preferences preferences{folder.filePath(QStringLiteral("preferences.json"))};
};

QColor rgba(int red, int green, int blue, float alpha)
{
    QColor color(red, green, blue);
    color.setAlphaF(alpha);
    return color;
}

} // namespace

TEST(GridHostSettings, WithNothingStoredTheGridGetsTheDefaults)
{
    HostPreferences store;
    const GridHostSettings settings = GridHostSettings::fromPreferences(store.preferences);
    EXPECT_EQ(settings, GridHostSettings{});
    EXPECT_EQ(settings.thumbnailRequestIdentity(), QStringLiteral("raw|embedded"));
    EXPECT_EQ(settings.dragMode(), GridDragMode::stackByDefault);
    EXPECT_EQ(settings.arrangeStyle(), GridArrangeStyle::gapAnimation);

    const QColor accent = QGuiApplication::palette().color(QPalette::Highlight);
    const PhotoStateColors colors = settings.stateColors();
    EXPECT_EQ(colors.selectionBackground, rgba(accent.red(), accent.green(), accent.blue(), 0.3f));
    EXPECT_EQ(colors.comparisonBackground, rgba(0xB5, 0x8A, 0xE6, 0.32f));
    EXPECT_EQ(colors.rejectionBackground, rgba(0xFF, 0x3B, 0x30, 0.15f));
    EXPECT_EQ(colors.stackBackground, rgba(accent.red(), accent.green(), accent.blue(), 0.08f));
    EXPECT_EQ(colors.stackPreviewBackground, rgba(0xFF, 0xCC, 0x00, 0.15f));
    // The grid's own defaults agree, so an unset host changes nothing.
    EXPECT_EQ(colors, PhotoStateColors::defaultColors());
}

TEST(GridHostSettings, StateColourTextsAreSixHexDigitsBetweenAnyNumberSigns)
{
    const QColor fallback(0x11, 0x22, 0x33);
    const struct Case {
        const char* text;
        double opacity;
        QColor expected;
    } cases[] = {
        {"#FF8000", 0.5, rgba(0xFF, 0x80, 0x00, 0.5f)},   {"FF8000", 0.5, rgba(0xFF, 0x80, 0x00, 0.5f)},
        {"##ff8000#", 0.5, rgba(0xFF, 0x80, 0x00, 0.5f)}, {"FF80", 0.5, rgba(0x11, 0x22, 0x33, 0.5f)},
        {"GG8000", 0.5, rgba(0x11, 0x22, 0x33, 0.5f)},    {"FF8000FF", 0.5, rgba(0x11, 0x22, 0x33, 0.5f)},
        {"FF#8000", 0.5, rgba(0x11, 0x22, 0x33, 0.5f)},   {" FF8000", 0.5, rgba(0x11, 0x22, 0x33, 0.5f)},
        {"+FF800", 0.5, rgba(0x11, 0x22, 0x33, 0.5f)},    {"", 0.5, rgba(0x11, 0x22, 0x33, 0.5f)},
        {"###", 0.5, rgba(0x11, 0x22, 0x33, 0.5f)},       {"FF8000", 1.7, rgba(0xFF, 0x80, 0x00, 1.0f)},
        {"FF8000", -0.2, rgba(0xFF, 0x80, 0x00, 0.0f)},   {"", 1.7, rgba(0x11, 0x22, 0x33, 1.0f)},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.text);
        SCOPED_TRACE(testCase.opacity);
        EXPECT_EQ(makeStateColor(QString::fromLatin1(testCase.text), fallback, testCase.opacity), testCase.expected);
    }
}

TEST(GridHostSettings, StoredValuesOfAnotherKindOrTextGiveTheDefaults)
{
    const struct Case {
        const char* key;
        QVariant stored;
        GridDragMode dragMode;
        GridArrangeStyle arrangeStyle;
        QString identity;
        QColor rejection;
    } cases[] = {
        {"grid.dragMode", "rearrangeByDefault", GridDragMode::rearrangeByDefault, GridArrangeStyle::gapAnimation,
         "raw|embedded", rgba(0xFF, 0x3B, 0x30, 0.15f)},
        {"grid.dragMode", "rearrange", GridDragMode::stackByDefault, GridArrangeStyle::gapAnimation, "raw|embedded",
         rgba(0xFF, 0x3B, 0x30, 0.15f)},
        {"grid.dragMode", 1, GridDragMode::stackByDefault, GridArrangeStyle::gapAnimation, "raw|embedded",
         rgba(0xFF, 0x3B, 0x30, 0.15f)},
        {"grid.arrangeStyle", "dropIndicator", GridDragMode::stackByDefault, GridArrangeStyle::dropIndicator,
         "raw|embedded", rgba(0xFF, 0x3B, 0x30, 0.15f)},
        {"grid.arrangeStyle", "DropIndicator", GridDragMode::stackByDefault, GridArrangeStyle::gapAnimation,
         "raw|embedded", rgba(0xFF, 0x3B, 0x30, 0.15f)},
        {"image.thumbnailSourcePreference", "processed", GridDragMode::stackByDefault, GridArrangeStyle::gapAnimation,
         "processed|embedded", rgba(0xFF, 0x3B, 0x30, 0.15f)},
        {"image.thumbnailRawDecoder", "libRaw", GridDragMode::stackByDefault, GridArrangeStyle::gapAnimation,
         "raw|libRaw", rgba(0xFF, 0x3B, 0x30, 0.15f)},
        {"image.thumbnailRawDecoder", true, GridDragMode::stackByDefault, GridArrangeStyle::gapAnimation,
         "raw|embedded", rgba(0xFF, 0x3B, 0x30, 0.15f)},
        {"appearance.rejectionBackgroundColor", "#00FF00", GridDragMode::stackByDefault, GridArrangeStyle::gapAnimation,
         "raw|embedded", rgba(0x00, 0xFF, 0x00, 0.15f)},
        {"appearance.rejectionBackgroundColor", 0xFF00, GridDragMode::stackByDefault, GridArrangeStyle::gapAnimation,
         "raw|embedded", rgba(0xFF, 0x3B, 0x30, 0.15f)},
        {"appearance.rejectionBackgroundOpacity", 1, GridDragMode::stackByDefault, GridArrangeStyle::gapAnimation,
         "raw|embedded", rgba(0xFF, 0x3B, 0x30, 1.0f)},
        {"appearance.rejectionBackgroundOpacity", 1.7, GridDragMode::stackByDefault, GridArrangeStyle::gapAnimation,
         "raw|embedded", rgba(0xFF, 0x3B, 0x30, 1.0f)},
        {"appearance.rejectionBackgroundOpacity", -0.2, GridDragMode::stackByDefault, GridArrangeStyle::gapAnimation,
         "raw|embedded", rgba(0xFF, 0x3B, 0x30, 0.0f)},
        {"appearance.rejectionBackgroundOpacity", "0.5", GridDragMode::stackByDefault, GridArrangeStyle::gapAnimation,
         "raw|embedded", rgba(0xFF, 0x3B, 0x30, 0.15f)},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.key);
        SCOPED_TRACE(testCase.stored.toString().toStdString());
        HostPreferences store;
        ASSERT_TRUE(store.preferences.setValue(QString::fromLatin1(testCase.key), testCase.stored));
        const GridHostSettings settings = GridHostSettings::fromPreferences(store.preferences);
        EXPECT_EQ(settings.dragMode(), testCase.dragMode);
        EXPECT_EQ(settings.arrangeStyle(), testCase.arrangeStyle);
        EXPECT_EQ(settings.thumbnailRequestIdentity(), testCase.identity);
        EXPECT_EQ(settings.stateColors().rejectionBackground, testCase.rejection);
    }
}

TEST(GridHostSettings, EveryColourSettingReachesItsOwnStateColour)
{
    HostPreferences store;
    store.preferences.setValue("grid.selectionBackgroundColor", "010203");
    store.preferences.setValue("grid.selectionBackgroundOpacity", 0.5);
    store.preferences.setValue("appearance.stackBackgroundColor", "040506");
    store.preferences.setValue("appearance.stackBackgroundOpacity", 0.25);
    store.preferences.setValue("appearance.stackPreviewBackgroundColor", "070809");
    store.preferences.setValue("appearance.stackPreviewBackgroundOpacity", 0.75);
    const PhotoStateColors colors = GridHostSettings::fromPreferences(store.preferences).stateColors();
    EXPECT_EQ(colors.selectionBackground, rgba(1, 2, 3, 0.5f));
    EXPECT_EQ(colors.stackBackground, rgba(4, 5, 6, 0.25f));
    EXPECT_EQ(colors.stackPreviewBackground, rgba(7, 8, 9, 0.75f));
    EXPECT_EQ(colors.rejectionBackground, rgba(0xFF, 0x3B, 0x30, 0.15f));
}

TEST(GridHostSettings, NamesTheKeysWhoseChangesItFollows)
{
    for (const char* key :
         {"image.thumbnailSourcePreference", "image.thumbnailRawDecoder", "grid.selectionBackgroundColor",
          "grid.selectionBackgroundOpacity", "appearance.rejectionBackgroundColor",
          "appearance.rejectionBackgroundOpacity", "appearance.stackBackgroundColor",
          "appearance.stackBackgroundOpacity", "appearance.stackPreviewBackgroundColor",
          "appearance.stackPreviewBackgroundOpacity", "grid.dragMode", "grid.arrangeStyle"})
        EXPECT_TRUE(GridHostSettings::isSettingKey(QString::fromLatin1(key))) << key;
    for (const char* key : {"grid.wrapNavigation", "grid.itemSize", "grid.dragmode", ""})
        EXPECT_FALSE(GridHostSettings::isSettingKey(QString::fromLatin1(key))) << key;
}
