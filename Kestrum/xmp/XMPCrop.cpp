#include "Kestrum/xmp/XMPCrop.h"

#include "Kestrum/core/Json.h"
#include "Kestrum/metadata/MetadataRecordFields.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace kestrum {

namespace {

// Coding keys are the field names; stored data depends on them never changing.
constexpr auto kXMPCropFields = std::tuple{
    detail::field("hasCrop", &XMPCrop::hasCrop),
    detail::field("alreadyApplied", &XMPCrop::alreadyApplied),
    detail::field("left", &XMPCrop::left),
    detail::field("top", &XMPCrop::top),
    detail::field("right", &XMPCrop::right),
    detail::field("bottom", &XMPCrop::bottom),
    detail::field("angle", &XMPCrop::angle),
    detail::field("constrainToWarp", &XMPCrop::constrainToWarp)};

} // namespace

namespace {

struct Box {
    double minX;
    double minY;
    double maxX;
    double maxY;
};

int quarterTurns(XMPCrop::OrientationGeometry orientation)
{
    return ((orientation.clockwiseQuarterTurns % 4) + 4) % 4;
}

// The aspect ratio in stored coordinates (width over height), when the
// angle is to be taken into account at all: the displayed ratio, inverted
// when the orientation swaps width and height. A NaN angle counts as
// non-zero.
std::optional<double> rotationRatio(XMPCrop::OrientationGeometry orientation, std::optional<double> aspectRatio,
                                    double angle)
{
    if (!aspectRatio || !(*aspectRatio > 0) || angle == 0)
        return std::nullopt;
    const double effective = quarterTurns(orientation) % 2 == 1 ? 1 / *aspectRatio : *aspectRatio;
    if (!(effective > 0))
        return std::nullopt;
    return effective;
}

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

// Stored coordinates to display coordinates (mirroring already applied).
Box toDisplay(const Box& b, int turns)
{
    switch (turns) {
    case 1:
        return {1 - b.maxY, b.minX, 1 - b.minY, b.maxX};
    case 2:
        return {1 - b.maxX, 1 - b.maxY, 1 - b.minX, 1 - b.minY};
    case 3:
        return {b.minY, 1 - b.maxX, b.maxY, 1 - b.minX};
    default:
        return b;
    }
}

// Display coordinates back to stored coordinates (before unmirroring).
Box toStored(const Box& b, int turns)
{
    switch (turns) {
    case 1:
        return {b.minY, 1 - b.maxX, b.maxY, 1 - b.minX};
    case 2:
        return {1 - b.maxX, 1 - b.maxY, 1 - b.minX, 1 - b.minY};
    case 3:
        return {1 - b.maxY, b.minX, 1 - b.minY, b.maxX};
    default:
        return b;
    }
}

Box mirroredHorizontally(const Box& b) { return {1 - b.maxX, b.minY, 1 - b.minX, b.maxY}; }

} // namespace

XMPCrop XMPCrop::initWithEdges(double left, double top, double right, double bottom, double angle,
                               std::int64_t constrainToWarp)
{
    XMPCrop crop;
    crop.hasCrop = true;
    crop.left = left;
    crop.top = top;
    crop.right = right;
    crop.bottom = bottom;
    crop.angle = angle;
    crop.constrainToWarp = constrainToWarp;
    return crop;
}

XMPCrop XMPCrop::initWithDisplayRect(const QRectF& rect, OrientationGeometry orientation,
                                     std::optional<double> aspectRatio, double angle, std::int64_t constrainToWarp)
{
    const QRectF positive = rect.normalized();
    Box box = toStored({positive.left(), positive.top(), positive.right(), positive.bottom()}, quarterTurns(orientation));
    if (orientation.isMirrored)
        box = mirroredHorizontally(box);

    double left = box.minX;
    double top = box.minY;
    double right = box.maxX;
    double bottom = box.maxY;
    if (const auto ratio = rotationRatio(orientation, aspectRatio, angle)) {
        // The corners of the upright rectangle turned by the angle about its
        // centre, the width measured in units of the height.
        const double a = *ratio;
        const double cx = (left + right) / 2;
        const double cy = (top + bottom) / 2;
        const double w = (right - left) * a;
        const double h = bottom - top;
        const double theta = radians(angle);
        const double hx = (w * std::cos(theta) - h * std::sin(theta)) / (2 * a);
        const double hy = (w * std::sin(theta) + h * std::cos(theta)) / 2;
        left = cx - hx;
        right = cx + hx;
        top = cy - hy;
        bottom = cy + hy;
    }
    return initWithEdges(left, top, right, bottom, angle, constrainToWarp);
}

std::optional<QRectF> XMPCrop::displayRect(OrientationGeometry orientation, std::optional<double> aspectRatio) const
{
    if (hasCrop != true || !left || !top || !right || !bottom || alreadyApplied == true)
        return std::nullopt;
    const double theta = angle.value_or(0);

    Box box;
    if (const auto ratio = rotationRatio(orientation, aspectRatio, theta)) {
        // The edges are opposite corners of the rotated rectangle: recover the
        // upright rectangle of the same size centred on their midpoint.
        const double a = *ratio;
        const double cx = (*left + *right) / 2;
        const double cy = (*top + *bottom) / 2;
        const double w = (*right - *left) * a;
        const double h = *bottom - *top;
        const double r = radians(theta);
        const double halfW = std::abs((h * std::sin(r) + w * std::cos(r)) / a) / 2;
        const double halfH = std::abs(h * std::cos(r) - w * std::sin(r)) / 2;
        box = {cx - halfW, cy - halfH, cx + halfW, cy + halfH};
    } else {
        box = {std::min(*left, *right), std::min(*top, *bottom), std::max(*left, *right), std::max(*top, *bottom)};
    }
    if (orientation.isMirrored)
        box = mirroredHorizontally(box);
    const Box shown = toDisplay(box, quarterTurns(orientation));
    return QRectF(shown.minX, shown.minY, shown.maxX - shown.minX, shown.maxY - shown.minY);
}

bool XMPCrop::isComplete() const
{
    return hasCrop == true && left && top && right && bottom;
}

bool XMPCrop::needsApplying() const
{
    return isComplete() && alreadyApplied != true;
}

XMPCrop XMPCrop::markingApplied() const
{
    XMPCrop copy = *this;
    if (isComplete())
        copy.alreadyApplied = true;
    return copy;
}

void to_json(Json& json, const XMPCrop& value)
{
    json = detail::encodeRecord(value, kXMPCropFields);
}

void from_json(const Json& json, XMPCrop& value)
{
    value = detail::decodeRecord<XMPCrop>(json, kXMPCropFields);
}

} // namespace kestrum
