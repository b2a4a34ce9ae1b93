#include "Kestrum/core/Preferences.h"
#include "app/grid/MediaGridCellLayout.h"
#include "app/grid/MediaGridControls.h"
#include "app/state/ColorLabelDisplayName.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace vantrel {
namespace grid_controls_tests {

using kestrum::ColorLabel;

QImage render(const std::function<void(QPainter&)>& paint, QSize size, QColor background = Qt::white)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(background);
    QPainter painter(&image);
    paint(painter);
    painter.end();
    return image;
}

TEST(MediaGridStarRatingView, AClickCountsFourteenPointsAStarFromTheLeftEdge)
{
    struct Case {
        QRectF bounds;
        double x;
        int star;
    };
    const Case cases[] = {
        {QRectF(0, 0, 68, 12), 0, 1},     {QRectF(0, 0, 68, 12), 13.9, 1}, {QRectF(0, 0, 68, 12), 14, 2},
        {QRectF(0, 0, 68, 12), 67, 5},    {QRectF(0, 0, 70, 12), 56, 5},   {QRectF(0, 0, 70, 12), 55.9, 4},
        {QRectF(100, 0, 70, 12), 128, 3}, {QRectF(0, 0, 120, 12), 110, 5}, {QRectF(10, 0, 68, 12), 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(MediaGridStarRatingView::starAt(c.bounds, QPointF(c.x, 6)), c.star);
        // The cell's hit test asks the layout, which asks the stars: one rule.
        int hit = 0;
        for (int star = 1; star <= 5; ++star) {
            if (MediaGridCellLayout::starRect(c.bounds, star).contains(QPointF(c.x, 6)))
                hit = star;
        }
        if (c.bounds.contains(QPointF(c.x, 6))) {
            EXPECT_EQ(hit, c.star);
        }
    }
}

TEST(MediaGridStarRatingView, ClicksReportTheStarWithoutChangingTheRating)
{
    MediaGridStarRatingView stars;
    EXPECT_TRUE(stars.setRating(2));
    EXPECT_FALSE(stars.setRating(2)) << "the same value asks for no repaint";
    std::vector<int> taps;
    stars.onTap = [&](int star) { taps.push_back(star); };
    const QRectF bounds(0, 0, 70, 16);
    stars.click(bounds, QPointF(30, 8));
    EXPECT_EQ(taps, std::vector<int>{3});
    EXPECT_EQ(stars.rating(), 2);

    stars.isEnabled = false;
    stars.click(bounds, QPointF(60, 8));
    EXPECT_EQ(taps.size(), 1u) << "a disabled view ignores clicks";
}

TEST(MediaGridStarRatingView, DrawsTheRatingLimitedToZeroToFive)
{
    const QRectF bounds(0, 0, 70, 16);
    const QRectF picture = MediaGridStarRatingView::pictureRect(bounds);
    EXPECT_EQ(picture, QRectF(1, 2, 68, 12));
    struct Case {
        int rating;
        int filled;
    };
    for (const Case c : {Case{3, 3}, Case{-1, 0}, Case{9, 5}, Case{0, 0}}) {
        SCOPED_TRACE(c.rating);
        MediaGridStarRatingView stars;
        stars.setRating(c.rating);
        stars.isEnabled = c.rating != 3; // disabling leaves the drawing as it is
        EXPECT_EQ(stars.filledStars(), c.filled);
        const QImage image = render([&](QPainter& painter) { stars.paint(painter, bounds); }, QSize(70, 16));
        for (int star = 0; star < 5; ++star) {
            const QPoint centre(int(picture.x() + star * 14 + 6), int(picture.y() + 7));
            const bool filled = image.pixelColor(centre) == MediaGridStarRatingView::filledColor();
            EXPECT_EQ(filled, star < c.filled) << "star " << star + 1;
        }
    }
}

TEST(MediaGridStackBadgeControl, FillFollowsTheAppearanceAndClicksNeedInteraction)
{
    MediaGridStackBadgeControl badge;
    badge.text = QStringLiteral("12");
    badge.backgroundColor = Qt::blue;
    EXPECT_EQ(badge.fill(false), QColor(Qt::blue));
    EXPECT_EQ(badge.fill(true), QColor(Qt::blue)) << "without a dark colour both appearances use the fill";
    badge.darkBackgroundColor = Qt::darkCyan;
    EXPECT_EQ(badge.fill(true), QColor(Qt::darkCyan));
    EXPECT_EQ(badge.fill(false), QColor(Qt::blue));

    QPalette dark;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    const QRectF rect(0, 0, 30, 14);
    const QImage image =
        render([&](QPainter& painter) { badge.paint(painter, rect, dark); }, QSize(30, 14), QColor(30, 30, 30));
    EXPECT_EQ(image.pixelColor(2, 7), QColor(Qt::darkCyan)) << "a dark window shows the dark fill";

    const QFontMetricsF metrics(MediaGridStackBadgeControl::font());
    EXPECT_EQ(badge.sizeHint().width(), std::ceil(metrics.horizontalAdvance(badge.text)) + 8);

    int clicks = 0;
    badge.onClick = [&] { ++clicks; };
    EXPECT_TRUE(badge.click(rect, QPointF(5, 5)));
    EXPECT_FALSE(badge.click(rect, QPointF(40, 5)));
    badge.isInteractive = false;
    EXPECT_FALSE(badge.hitTest(rect, QPointF(5, 5))) << "the click reaches the cell";
    EXPECT_FALSE(badge.click(rect, QPointF(5, 5)));
    EXPECT_EQ(clicks, 1);
}

TEST(MediaGridColorLabelBadgeControl, TheMenuListsTheSevenLabelsWithCustomNames)
{
    test::TempFolder folder;
    kestrum::Preferences preferences(folder.filePath(QStringLiteral("preferences.json")));
    preferences.setValue(QString::fromLatin1(colorLabelCustomNamesPreferenceKey), QByteArray(R"({"Green":"Keep"})"));

    MediaGridColorLabelBadgeControl badge;
    badge.colorLabel = ColorLabel::blue;
    std::vector<ColorLabel> chosen;
    badge.onSelect = [&](ColorLabel label) { chosen.push_back(label); };
    std::unique_ptr<QMenu> menu(badge.makeMenu(&preferences, nullptr));
    QStringList titles;
    for (const QAction* action : menu->actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList{"Red", "Orange", "Yellow", "Keep", "Blue", "Purple", "None"}));
    for (const QAction* action : menu->actions()) {
        EXPECT_EQ(action->isChecked(), action->text() == "Blue") << action->text().toStdString();
        EXPECT_FALSE(action->icon().isNull());
    }

    menu->actions().last()->trigger();
    menu->actions()[4]->trigger();
    EXPECT_EQ(chosen, (std::vector<ColorLabel>{ColorLabel::none, ColorLabel::blue}));
    EXPECT_EQ(badge.colorLabel, ColorLabel::blue) << "the badge keeps its value";

    std::unique_ptr<QMenu> plain(makeColorLabelBadgeMenu(nullptr, ColorLabel::none, {}, nullptr));
    EXPECT_EQ(plain->actions()[3]->text(), "Green") << "no preferences: the default names";
    EXPECT_TRUE(plain->actions().last()->isChecked());
    plain->actions().first()->trigger(); // without a callback nothing happens
}

TEST(MediaGridColorLabelBadgeControl, TheSwatchIsFilledWithTheLabelsColour)
{
    QPalette palette;
    const QRectF rect(0, 0, 12, 12);
    for (const ColorLabel label : {ColorLabel::red, ColorLabel::purple, ColorLabel::none}) {
        MediaGridColorLabelBadgeControl badge;
        badge.colorLabel = label;
        const QImage image = render([&](QPainter& painter) { badge.paint(painter, rect, palette); }, QSize(12, 12));
        const QColor expected =
            label == ColorLabel::none ? QColor(Qt::white) : MediaGridColorLabelBadgeControl::color(label);
        EXPECT_EQ(image.pixelColor(6, 6), expected) << kestrum::englishName(label).toStdString();
    }
}

} // namespace grid_controls_tests
} // namespace vantrel
