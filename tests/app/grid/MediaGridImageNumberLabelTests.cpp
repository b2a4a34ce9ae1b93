#include "app/grid/MediaGridImageNumberLabel.h"

#include "app/common/InterfaceFont.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace vantrel {
namespace {

TEST(MediaGridImageNumberLabelTest, IntrinsicSizeIsTheTextPlusShadowAndTwoPoints)
{
    MediaGridImageNumberLabel label;
    label.applyDefaultStyle();
    EXPECT_EQ(label.intrinsicSize(), QSizeF(0, 0)) << "empty text takes no room";

    EXPECT_TRUE(label.setText(QStringLiteral("42")));
    const QFontMetricsF metrics(label.font());
    EXPECT_EQ(label.intrinsicSize(),
              QSizeF(std::ceil(metrics.horizontalAdvance("42")) + 3, std::ceil(metrics.height()) + 1));
    EXPECT_FALSE(label.setText(QStringLiteral("42"))) << "the same text again changes nothing";

    label.setShadowOffset(3);
    EXPECT_EQ(label.intrinsicSize(),
              QSizeF(std::ceil(metrics.horizontalAdvance("42")) + 5, std::ceil(metrics.height()) + 3));
}

TEST(MediaGridImageNumberLabelTest, DrawsTextOverAHardShadowAndNothingWhenEmpty)
{
    MediaGridImageNumberLabel label;
    label.applyDefaultStyle();
    EXPECT_TRUE(label.isHidden());
    EXPECT_EQ(label.textColor(), QColor(Qt::white));
    EXPECT_EQ(label.shadowColor(), QColor(Qt::black));

    QImage image(80, 60, QImage::Format_ARGB32_Premultiplied);
    auto paint = [&] {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        label.paint(painter, QPointF(2, 2));
    };
    paint();
    EXPECT_EQ(image, [&] {
        QImage empty(80, 60, QImage::Format_ARGB32_Premultiplied);
        empty.fill(Qt::transparent);
        return empty;
    }()) << "an empty label draws nothing";

    label.setText(QStringLiteral("88"));
    paint();
    int white = 0;
    int black = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() < 255)
                continue;
            white += pixel == QColor(Qt::white);
            black += pixel == QColor(Qt::black);
        }
    }
    EXPECT_GT(white, 0);
    EXPECT_GT(black, 0) << "the shadow shows beside the digits";
}

TEST(MediaGridImageNumberLabelTest, FontPrefersTheCondensedFacesThenTheHeavySystemFont)
{
    struct Case {
        QStringList installed;
        QString expectedFamily; // empty: the system font
    };
    const Case cases[] = {
        {{"DIN Condensed", "Avenir Next Condensed"}, "DIN Condensed"},
        {{"Avenir Next Condensed"}, "Avenir Next Condensed"},
        {{}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.installed.join(", ").toStdString());
        const QFont font = MediaGridImageNumberLabel::makeFont(
            30, [&c](const QString& family) { return c.installed.contains(family); });
        EXPECT_EQ(font.pixelSize(), interfaceFontPixelSize(30));
        if (c.expectedFamily.isEmpty()) {
            EXPECT_EQ(font.family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
            EXPECT_EQ(font.weight(), QFont::ExtraBold);
        } else {
            EXPECT_EQ(font.family(), c.expectedFamily);
            EXPECT_EQ(font.weight(), QFont::Bold);
        }
    }
}

} // namespace
} // namespace vantrel
