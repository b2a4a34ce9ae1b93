#pragma once

#include <QFont>
#include <QRectF>

#include <array>
#include <optional>

namespace vantrel {

class MediaGridCellItem;

// Where the parts of a cell lie within its bounds: the header bar (video
// icon, file type, Finder tag, lock, name, stack badge), the thumbnail,
// the footer bar (colour badge, favourite, stars, flag, reject) and the
// overlays over the thumbnail. Hidden parts have no rectangle.
struct MediaGridCellLayout {
    QRectF bounds;
    std::optional<QRectF> header;
    QRectF thumbnail;
    std::optional<QRectF> footer;

    std::optional<QRectF> videoIcon;
    std::optional<QRectF> extensionLabel;
    std::optional<QRectF> finderTag;
    std::optional<QRectF> lockButton;
    std::optional<QRectF> nameLabel;
    std::optional<QRectF> stackBadge;

    std::optional<QRectF> colorBadge;
    std::optional<QRectF> favoriteButton;
    std::optional<QRectF> starRating;
    std::optional<QRectF> flagButton;
    std::optional<QRectF> rejectButton;

    // The header and footer text font (11 pt) and the badge font.
    static QFont labelFont();
    static QFont extensionFont();
    static QFont badgeFont();
    // The height of the header and the footer bars.
    static double barHeight();
    // The band of a star rating rectangle that answers for star n (1 to 5).
    static QRectF starRect(const QRectF& starRating, int star);

    static MediaGridCellLayout make(const MediaGridCellItem& cell);
};

} // namespace vantrel
