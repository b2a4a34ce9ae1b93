#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <functional>

class QPainter;

namespace vantrel {

// An item's number drawn in large type over its thumbnail, with a hard
// shadow. The cell pins it 4 points inside the thumbnail's top-left corner
// at its intrinsic size; it never takes clicks (the cell's hit test goes
// past it to the thumbnail). The setters report whether the label needs a
// new size and a redraw.
class MediaGridImageNumberLabel {
public:
    // Whether the system has a font family of that name.
    using FamilyLookup = std::function<bool(const QString& family)>;

    MediaGridImageNumberLabel();

    const QString& text() const { return text_; }
    const QFont& font() const { return font_; }
    const QColor& textColor() const { return textColor_; }
    const QColor& shadowColor() const { return shadowColor_; }
    double shadowOffset() const { return shadowOffset_; }
    bool isHidden() const { return isHidden_; }

    // False (nothing to redo) when the text is the one shown.
    bool setText(const QString& text);
    void setFont(const QFont& font);
    void setTextColor(const QColor& color);
    void setShadowColor(const QColor& color);
    void setShadowOffset(double offset);
    void setHidden(bool hidden) { isHidden_ = hidden; }

    // Nothing for an empty text; otherwise the text's size in the font, each
    // side rounded up, plus the shadow offset both ways and 2 more points of
    // width.
    QSizeF intrinsicSize() const;
    // Draws the text with its top-left corner at `topLeft`.
    void paint(QPainter& painter, const QPointF& topLeft) const;

    // The number's font at `size` points: a condensed bold face when the
    // system has one ("DIN Condensed", then "Avenir Next Condensed"), else
    // the heavy system font (whose digits are of equal width).
    static QFont makeFont(double size);
    static QFont makeFont(double size, const FamilyLookup& hasFamily);
    // The style of a new label: the number font at 18 points, white text
    // over a black shadow 1 point away, hidden.
    void applyDefaultStyle();

private:
    QString text_;
    QFont font_;
    QColor textColor_;
    QColor shadowColor_ = Qt::transparent;
    double shadowOffset_ = 1;
    bool isHidden_ = false;
};

} // namespace vantrel
