#include "app/common/InterfaceFont.h"

#include "app/grid/MediaGridCellLayout.h"
#include "app/grid/MediaGridControls.h"
#include "app/grid/MediaGridImageNumberLabel.h"
#include "app/grid/MediaGridSectionHeader.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <cmath>

using namespace vantrel;

namespace {

// Sets the application font for one test and puts the old one back.
struct ApplicationFontScope {
    explicit ApplicationFontScope(const QFont& font) : saved(QGuiApplication::font())
    {
        QGuiApplication::setFont(font);
    }
    ~ApplicationFontScope() { QGuiApplication::setFont(saved); }
    QFont saved;
};

QFont pixelFont(int pixels)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixels);
    return font;
}

} // namespace

TEST(InterfaceFont, SizesFollowTheApplicationFontAtTheReferenceRatio)
{
    struct Case {
        int applicationPixels;
        double points;
        int expectedPixels;
    };
    const Case cases[] = {
        {13, 11, 11}, {13, 13, 13}, {26, 11, 22}, {16, 11, 14}, {16, 36, 44}, {10, 0.1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.applicationPixels << " px, " << c.points << " pt");
        ApplicationFontScope scope(pixelFont(c.applicationPixels));
        EXPECT_EQ(interfaceFontPixelSize(c.points), c.expectedPixels);
        EXPECT_EQ(interfaceFont(c.points).pixelSize(), c.expectedPixels);
        EXPECT_EQ(interfaceFont(c.points, QFont::DemiBold).weight(), QFont::DemiBold);
    }
}

TEST(InterfaceFont, AFontGivenInPointsCountsAtTheScreensResolution)
{
    QFont points = QGuiApplication::font();
    points.setPointSizeF(12);
    ApplicationFontScope scope(points);
    const double dpi = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->logicalDotsPerInchY() : 96;
    EXPECT_NEAR(applicationFontPixelSize(), 12 * dpi / 72, 1e-9);
    EXPECT_EQ(interfaceFontPixelSize(13), int(std::lround(12 * dpi / 72)));
}

// The grid's texts are sized from the application font, not from fixed
// point sizes that grow with the screen's resolution.
TEST(InterfaceFont, GridTextsUseTheSharedSizes)
{
    ApplicationFontScope scope(pixelFont(26));
    struct Case {
        const char* name;
        QFont font;
        int expectedPixels;
    };
    const Case cases[] = {
        {"cell name", MediaGridCellLayout::labelFont(), 22},
        {"cell type", MediaGridCellLayout::extensionFont(), 22},
        {"cell badge", MediaGridCellLayout::badgeFont(), 18},
        {"stack badge", MediaGridStackBadgeControl::font(), 20},
        {"section title", MediaGridSectionHeader::titleFont(), 24},
        {"section subtitle", MediaGridSectionHeader::subtitleFont(), 22},
        {"image number", MediaGridImageNumberLabel::makeFont(36), 72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.font.pixelSize(), c.expectedPixels);
    }
}
