#pragma once

#include "Kestrum/model/ColorLabel.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

class QMenu;
class QPainter;
class QWidget;

namespace kestrum {
class Preferences;
}

namespace vantrel {

// The small controls of a grid cell's bars. Cells are painted, so each
// control is a value the cell keeps: it draws itself at the rectangle the
// cell's layout gives it and answers clicks there. A control never changes
// its own value when clicked: it reports through its callback and its
// owner sets the new value.

// A row of five stars for a rating from 0 to 5; reports the clicked star.
class MediaGridStarRatingView {
public:
    // The picture of the stars: five 12-point stars, 14 points apart.
    static constexpr double starSide = 12;
    static constexpr double starPitch = 14;
    static constexpr double pictureWidth = 68;

    int rating() const { return rating_; }
    // Whether the assignment changed the value (the owner then repaints).
    bool setRating(int rating);
    // The number of filled stars: the rating limited to 0 to 5.
    int filledStars() const;

    bool isEnabled = true;
    std::function<void(int star)> onTap;

    // The drawn picture, centred in `bounds`.
    static QRectF pictureRect(const QRectF& bounds);
    // The band of `bounds` that answers for star n (1 to 5): 14 points a
    // star from the left edge, the fifth to the right edge.
    static QRectF starHitRect(const QRectF& bounds, int star);
    // The star a click at `point` means: 14 points a star from the left
    // edge of `bounds`, limited to 1 to 5.
    static int starAt(const QRectF& bounds, const QPointF& point);

    // Filled stars in the rating colour, the others in grey.
    void paint(QPainter& painter, const QRectF& bounds) const;
    // Calls onTap with the clicked star; nothing when disabled.
    void click(const QRectF& bounds, const QPointF& point) const;

    // The colours of filled and empty stars.
    static QColor filledColor();
    static QColor emptyColor();

private:
    int rating_ = 0;
};

// A small rounded pill with a short text on a coloured background that
// follows the light or dark appearance.
class MediaGridStackBadgeControl {
public:
    QString text;
    QColor backgroundColor = QColor(0x00, 0x7A, 0xFF);
    std::optional<QColor> darkBackgroundColor;
    bool isInteractive = true;
    std::function<void()> onClick;

    static QFont font();
    // The label's size plus 4 points on each side.
    QSizeF sizeHint() const;
    // The fill for an appearance: the dark colour when dark and set.
    QColor fill(bool darkAppearance) const;
    // Whether a palette is a dark appearance.
    static bool isDark(const QPalette& palette);

    void paint(QPainter& painter, const QRectF& rect, const QPalette& palette) const;
    // Whether the badge takes a click at `point`; never when not
    // interactive, so the click reaches the cell.
    bool hitTest(const QRectF& rect, const QPointF& point) const;
    // Calls onClick when the badge takes the click; answers whether it did.
    bool click(const QRectF& rect, const QPointF& point) const;
};

// A rounded swatch of an entry's colour label; a click opens the menu of
// the seven labels.
class MediaGridColorLabelBadgeControl {
public:
    kestrum::ColorLabel colorLabel = kestrum::ColorLabel::none;
    std::function<void(kestrum::ColorLabel)> onSelect;

    // A label's colour; transparent for none.
    static QColor color(kestrum::ColorLabel label);
    // The swatch with a 1-point border in the secondary label colour.
    void paint(QPainter& painter, const QRectF& rect, const QPalette& palette) const;
    // The pop-up menu for the current label; choosing calls onSelect.
    QMenu* makeMenu(const kestrum::Preferences* preferences, QWidget* parent) const;
};

// The pop-up menu of a cell's colour-label badge: the seven colour labels
// (with the user's custom names); choosing one calls `onSelect`.
QMenu* makeColorLabelBadgeMenu(const kestrum::Preferences* preferences, kestrum::ColorLabel current,
                               std::function<void(kestrum::ColorLabel)> onSelect, QWidget* parent);

} // namespace vantrel
