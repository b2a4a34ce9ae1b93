#pragma once

#include <QRectF>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>

namespace kestrum {

// The crop of an item as the camera-raw settings describe it. The edges are
// fractions of the stored image (before its orientation is applied, y grows
// downward); with a non-zero angle (left, top) and (right, bottom) are two
// opposite corners of the rotated crop rectangle. Every field is optional.
struct XMPCrop {
    // The part of an image orientation the crop geometry depends on: whether
    // the stored image is mirrored and how many clockwise quarter turns
    // display it (any integer, taken modulo 4). The default is upright; an
    // unknown orientation is upright too.
    struct OrientationGeometry {
        bool isMirrored = false;
        int clockwiseQuarterTurns = 0;
    };

    std::optional<bool> hasCrop;
    std::optional<bool> alreadyApplied;
    std::optional<double> left;
    std::optional<double> top;
    std::optional<double> right;
    std::optional<double> bottom;
    std::optional<double> angle;  // degrees
    std::optional<std::int64_t> constrainToWarp;

    // A crop that is set (`hasCrop` true, `alreadyApplied` absent) with the
    // given values.
    static XMPCrop initWithEdges(double left, double top, double right, double bottom, double angle,
                                 std::int64_t constrainToWarp);

    // The crop whose display rectangle is `rect` (fractions of the displayed
    // image). `aspectRatio` is the displayed image's width over height; when
    // it is absent or not positive the angle does not move the edges. The
    // angle is stored as given, also when it is 0.
    static XMPCrop initWithDisplayRect(const QRectF& rect, OrientationGeometry orientation,
                                       std::optional<double> aspectRatio, double angle,
                                       std::int64_t constrainToWarp);

    // The crop as a rectangle on the displayed image, unclamped; absent unless
    // the crop is complete and not already applied.
    std::optional<QRectF> displayRect(OrientationGeometry orientation, std::optional<double> aspectRatio) const;

    // `hasCrop` is true and all four edges are present.
    bool isComplete() const;
    // Complete and `alreadyApplied` is not true.
    bool needsApplying() const;
    // A copy with `alreadyApplied` true when complete, else an unchanged copy.
    XMPCrop markingApplied() const;

    // Reals compare numerically: a NaN field makes two crops unequal.
    friend bool operator==(const XMPCrop&, const XMPCrop&) = default;
};

// Keys "hasCrop", "alreadyApplied", "left", "top", "right", "bottom",
// "angle", "constrainToWarp"; absent fields write no key. Decoding reads a
// missing key or null as absent, ignores other keys and throws
// DecodingError for a value of the wrong shape.
void to_json(nlohmann::json& json, const XMPCrop& crop);
void from_json(const nlohmann::json& json, XMPCrop& crop);

} // namespace kestrum
