#pragma once

#include <QHash>
#include <QtGlobal>

#include <functional>
#include <limits>
#include <optional>

namespace kestrum {

// What a rendition is made for, with its size bound: a grid thumbnail, a
// bounded display image, the unbounded full-resolution original, or an input
// for image analysis. Values are built through the static functions named
// after the cases.
class ImageRenditionTarget {
public:
    enum class Kind {
        thumbnail,       // a small image for grids, lists and filmstrips
        display,         // a bounded image for the full view
        displayOriginal, // the full-resolution image, unbounded
        analysis,        // an input image for image analysis; never cached
    };

    static constexpr ImageRenditionTarget thumbnail(qint64 maxDimension) { return {Kind::thumbnail, maxDimension}; }
    static constexpr ImageRenditionTarget display(qint64 maxDimension) { return {Kind::display, maxDimension}; }
    static constexpr ImageRenditionTarget displayOriginal() { return {Kind::displayOriginal, 0}; }
    static constexpr ImageRenditionTarget analysis(qint64 maxDimension) { return {Kind::analysis, maxDimension}; }

    // The largest bound: that of `displayOriginal`.
    static constexpr qint64 unbounded = std::numeric_limits<qint64>::max();
    static constexpr qint64 thumbnailDimensionCap = 2048;
    static constexpr qint64 displayDimensionCap = 8192;
    static constexpr qint64 analysisDimensionCap = 4096;

    constexpr Kind kind() const { return kind_; }

    // The requested bound as given; `unbounded` for `displayOriginal`.
    constexpr qint64 maxDimension() const { return kind_ == Kind::displayOriginal ? unbounded : maxDimension_; }

    // The bound decoding uses: `unbounded` for `displayOriginal`; nothing for
    // a bound below 1 (the request is invalid and sources skip it);
    // otherwise the bound, capped at 2048 for thumbnails, 8192 for display
    // images and 4096 for analysis inputs.
    std::optional<qint64> clampedMaxDimension() const;

    // Same case and, for the bounded cases, the same bound.
    friend constexpr bool operator==(const ImageRenditionTarget&, const ImageRenditionTarget&) = default;

private:
    constexpr ImageRenditionTarget(Kind kind, qint64 maxDimension) : kind_(kind), maxDimension_(maxDimension) {}

    Kind kind_;
    qint64 maxDimension_; // 0 for displayOriginal, so equality needs no special case
};

// Feeds the case and the bound (0 for `displayOriginal`).
inline size_t qHash(const ImageRenditionTarget& target, size_t seed = 0) noexcept
{
    const qint64 bound = target.kind() == ImageRenditionTarget::Kind::displayOriginal ? 0 : target.maxDimension();
    return qHashMulti(seed, static_cast<int>(target.kind()), bound);
}

} // namespace kestrum

template <> struct std::hash<kestrum::ImageRenditionTarget> {
    size_t operator()(const kestrum::ImageRenditionTarget& target) const noexcept { return kestrum::qHash(target); }
};
