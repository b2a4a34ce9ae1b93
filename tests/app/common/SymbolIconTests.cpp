#include "app/common/SymbolIcon.h"

#include <QIcon>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>

using namespace vantrel;

namespace {

// Uses the installed icon theme for one test and puts the old one back.
struct BreezeThemeScope {
    BreezeThemeScope() : saved(QIcon::themeName()) { QIcon::setThemeName(QStringLiteral("breeze")); }
    ~BreezeThemeScope() { QIcon::setThemeName(saved); }
    QString saved;
};

// A symbol tinted red on a transparent 32 × 32 canvas.
QImage renderedSymbol(QStringView symbol)
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintTintedSymbol(painter, symbol, QRectF(0, 0, 32, 32), Qt::red);
    return image;
}

// The largest alpha around a point given on the symbols' 16 × 16 grid.
int alphaAround(const QImage& image, QPointF grid)
{
    const QPoint centre = (grid * 2).toPoint();
    int alpha = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint p = centre + QPoint(dx, dy);
            if (image.rect().contains(p))
                alpha = std::max(alpha, qAlpha(image.pixel(p)));
        }
    }
    return alpha;
}

} // namespace

// Each symbol has its own shape, and the tint keeps that shape readable:
// no filled circle, square or speech bubble in place of the mark.
TEST(SymbolIcon, SymbolsKeepTheirShapesWhenTinted)
{
    BreezeThemeScope theme;
    struct Case {
        const char* symbol;
        std::vector<QPointF> drawn;
        std::vector<QPointF> clear;
    };
    const std::vector<Case> cases = {
        // A heart, not a star: the lobes are drawn, the notch between them
        // and the space under the lobes are not.
        {"heart.fill", {{4, 5}, {12, 5}, {8, 10}}, {{8, 2.2}, {1, 12}, {15, 12}}},
        {"heart", {{8, 13.6}, {4, 2.5}}, {{8, 2.2}, {1, 12}, {8, 8}}},
        // A plain cross, not a cross cut out of a filled circle.
        {"xmark", {{8, 8}, {5, 5}, {11, 11}}, {{8, 3}, {5, 8}, {11, 8}, {8, 13}}},
        // A ring with a tick, not a filled square.
        {"checkmark.circle", {{8, 1.4}, {1.4, 8}, {7.2, 10.2}}, {{1, 1}, {15, 15}, {8, 4.5}}},
        // A triangle with its mark, not a speech bubble.
        {"exclamationmark.triangle", {{8, 2.5}, {1.8, 13.8}, {14.2, 13.8}, {8, 7.5}}, {{2.5, 3}, {13.5, 3}, {5, 12}}},
        {"exclamationmark.triangle.fill", {{8, 3}, {4, 13}, {12, 13}}, {{2.5, 3}, {13.5, 3}, {8, 7.5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        const QImage image = renderedSymbol(QString::fromLatin1(c.symbol));
        if (const QByteArray folder = qgetenv("VANTREL_SYMBOL_PNG_DIR"); !folder.isEmpty())
            image.save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(c.symbol) + ".png");
        for (const QPointF& point : c.drawn)
            EXPECT_GT(alphaAround(image, point), 160) << "drawn at " << point.x() << "," << point.y();
        for (const QPointF& point : c.clear)
            EXPECT_LT(qAlpha(image.pixel((point * 2).toPoint())), 60) << "clear at " << point.x() << "," << point.y();
    }
}

TEST(SymbolIcon, DrawnSymbolsFollowThePainterPixelRatio)
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintTintedSymbol(painter, u"xmark", QRectF(0, 0, 32, 32), Qt::red);
    painter.end();
    EXPECT_GT(qAlpha(image.pixel(32, 32)), 200) << "the cross's centre at device pixels";
    EXPECT_EQ(qAlpha(image.pixel(32, 10)), 0);
    EXPECT_EQ(QColor(image.pixel(32, 32)).red(), 255);
    EXPECT_FALSE(symbolIcon(u"xmark").isNull());
    EXPECT_TRUE(symbolIcon(u"").isNull());
}
