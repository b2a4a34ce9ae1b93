#include "Kestrum/query/CullableSorter.h"

#include "Kestrum/core/TextCompare.h"
#include "Kestrum/query/CullableSortValues.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <variant>

namespace kestrum::CullableSorter {

namespace {

// An item's value for one key: absent, a whole number (integers, dates in
// milliseconds, labels, flags), a real, or a text in normal form C.
using SortValue = std::variant<std::monostate, qint64, double, QString>;

enum class SortValueOrder { less, equal, greater, unordered };

// Code-point order of two UTF-16 texts: code units at and above U+E000 sort
// below the surrogates, which stand for code points above U+FFFF.
int compareCodePoints(QStringView a, QStringView b)
{
    const auto fixup = [](char16_t unit) -> std::uint32_t {
        if (unit >= 0xE000)
            return unit - 0x800u;
        if (unit >= 0xD800)
            return unit + 0x2000u;
        return unit;
    };
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ua = a[i].unicode();
        const char16_t ub = b[i].unicode();
        if (ua != ub)
            return fixup(ua) < fixup(ub) ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

template <typename T> SortValueOrder orderOf(const T& a, const T& b)
{
    if (a < b)
        return SortValueOrder::less;
    if (b < a)
        return SortValueOrder::greater;
    return SortValueOrder::equal;
}

SortValueOrder compareSortValues(const SortValue& a, const SortValue& b)
{
    if (const auto* x = std::get_if<qint64>(&a))
        return orderOf(*x, std::get<qint64>(b));
    if (const auto* x = std::get_if<double>(&a)) {
        const double y = std::get<double>(b);
        if (std::isnan(*x) || std::isnan(y))
            return SortValueOrder::unordered;
        return orderOf(*x, y);
    }
    if (const auto* x = std::get_if<QString>(&a)) {
        const int order = compareCodePoints(*x, std::get<QString>(b));
        return order < 0 ? SortValueOrder::less : order > 0 ? SortValueOrder::greater : SortValueOrder::equal;
    }
    return SortValueOrder::equal;
}

template <typename T> SortValue valueOf(const std::optional<T>& value)
{
    if (!value)
        return std::monostate{};
    if constexpr (std::is_integral_v<T>)
        return qint64(*value);
    else
        return *value;
}

SortValue textValue(const std::optional<QString>& text)
{
    if (!text)
        return std::monostate{};
    return toNFC(*text);
}

SortValue dateValue(const std::optional<QDateTime>& date)
{
    if (!date || !date->isValid())
        return std::monostate{};
    return date->toMSecsSinceEpoch();
}

const EXIFData* sortEXIF(const SessionCullable& item)
{
    return item.details && item.details->exif ? &item.details->exif->data : nullptr;
}

const XMPPayload* sortPayload(const SessionCullable& item)
{
    return item.details && item.details->metadata ? &item.details->metadata->payload : nullptr;
}

// Width times height; nothing when either is absent or the product does
// not fit 64 bits.
SortValue megapixelsValue(const EXIFData* exif)
{
    if (!exif || !exif->imageWidth || !exif->imageHeight)
        return std::monostate{};
    qint64 product = 0;
    if (__builtin_mul_overflow(*exif->imageWidth, *exif->imageHeight, &product))
        return std::monostate{};
    return double(product);
}

SortValue sortValue(SortKey key, const SessionCullable& item, CaptureDateSortMode mode, const QTimeZone& zone)
{
    const EXIFData* exif = nullptr;
    if (needsEXIFDetails(key) && key != SortKey::captureDate) {
        exif = sortEXIF(item);
        if (!exif)
            return std::monostate{};
    }
    const XMPPayload* payload = sortPayload(item);
    switch (key) {
    case SortKey::captureDate:
        return dateValue(sortDate(item.captureTimestamp(), mode, zone));
    case SortKey::modificationDate:
        return dateValue(latestModificationDate(item.cullable));
    case SortKey::fileName:
        return std::monostate{};
    case SortKey::fileType:
        return textValue(fileTypeSortText(item.cullable));
    case SortKey::rating:
        return payload ? valueOf(payload->workflow.rating) : SortValue{};
    case SortKey::fileSize:
        return valueOf(item.cullable.totalByteSize());
    case SortKey::iso:
        return valueOf(exif->iso);
    case SortKey::cameraMake:
        return textValue(exif->make);
    case SortKey::cameraModel:
        return textValue(exif->model);
    case SortKey::lensModel:
        return textValue(exif->lensModel);
    case SortKey::focalLength:
        return valueOf(exif->focalLength);
    case SortKey::focalLength35mm:
        return valueOf(exif->focalLengthIn35mm);
    case SortKey::aperture:
        return valueOf(exif->fNumber);
    case SortKey::shutterSpeed:
        return valueOf(exif->exposureTime);
    case SortKey::exposureBias:
        return valueOf(exif->exposureBiasValue);
    case SortKey::imageWidth:
        return valueOf(exif->imageWidth);
    case SortKey::imageHeight:
        return valueOf(exif->imageHeight);
    case SortKey::megapixels:
        return megapixelsValue(exif);
    case SortKey::colorLabel:
        if (!payload || !payload->workflow.label)
            return std::monostate{};
        return qint64(*payload->workflow.label);
    case SortKey::flagStatus:
        return valueOf(flagStatusRank(item));
    case SortKey::favoriteStatus:
        return qint64(payload && payload->vantrel.isFavorite == true ? 1 : 0);
    case SortKey::title:
        if (!payload || !payload->iptcCore.title)
            return std::monostate{};
        return textValue(payload->iptcCore.title->defaultValue);
    case SortKey::creator: {
        if (!payload || !payload->iptcCore.creatorNames || payload->iptcCore.creatorNames->empty())
            return std::monostate{};
        return textValue(payload->iptcCore.creatorNames->front());
    }
    }
    return std::monostate{};
}

// By base name (absent counts as empty), then by reference, both in the
// file browser's order, mirrored for descending.
bool fileNameRule(const SessionCullable& lhs, const SessionCullable& rhs, SortOrder order)
{
    const auto& lhsName = lhs.cullable.baseName;
    const auto& rhsName = rhs.cullable.baseName;
    int result = localizedStandardCompare(lhsName ? QStringView(*lhsName) : QStringView(),
                                          rhsName ? QStringView(*rhsName) : QStringView());
    if (result == 0)
        result = localizedStandardCompare(lhs.cullable.ref.rawValue, rhs.cullable.ref.rawValue);
    return order == SortOrder::ascending ? result < 0 : result > 0;
}

bool valuesAreInIncreasingOrder(const SessionCullable& lhs, const SortValue& lhsValue, const SessionCullable& rhs,
                                const SortValue& rhsValue, SortOrder order)
{
    const bool lhsPresent = !std::holds_alternative<std::monostate>(lhsValue);
    const bool rhsPresent = !std::holds_alternative<std::monostate>(rhsValue);
    if (lhsPresent != rhsPresent)
        return lhsPresent;
    if (!lhsPresent)
        return fileNameRule(lhs, rhs, order);
    switch (compareSortValues(lhsValue, rhsValue)) {
    case SortValueOrder::equal:
        return fileNameRule(lhs, rhs, order);
    case SortValueOrder::unordered:
        return false;
    case SortValueOrder::less:
        return order == SortOrder::ascending;
    case SortValueOrder::greater:
        return order == SortOrder::descending;
    }
    return false;
}

} // namespace

bool areInIncreasingOrder(const SessionCullable& lhs, const SessionCullable& rhs,
                          const CullableSortDescriptor& descriptor)
{
    return areInIncreasingOrder(lhs, rhs, descriptor, QTimeZone::systemTimeZone());
}

bool areInIncreasingOrder(const SessionCullable& lhs, const SessionCullable& rhs,
                          const CullableSortDescriptor& descriptor, const QTimeZone& zone)
{
    const auto lhsValue = sortValue(descriptor.key, lhs, descriptor.captureDateMode, zone);
    const auto rhsValue = sortValue(descriptor.key, rhs, descriptor.captureDateMode, zone);
    return valuesAreInIncreasingOrder(lhs, lhsValue, rhs, rhsValue, descriptor.order);
}

void sort(std::vector<SessionCullable>& items, const CullableSortDescriptor& descriptor)
{
    sort(items, descriptor, QTimeZone::systemTimeZone());
}

void sort(std::vector<SessionCullable>& items, const CullableSortDescriptor& descriptor, const QTimeZone& zone)
{
    if (items.size() < 2)
        return;
    std::vector<SortValue> values;
    values.reserve(items.size());
    for (const auto& item : items)
        values.push_back(sortValue(descriptor.key, item, descriptor.captureDateMode, zone));
    std::vector<std::size_t> positions(items.size());
    std::iota(positions.begin(), positions.end(), std::size_t{0});
    std::stable_sort(positions.begin(), positions.end(), [&](std::size_t a, std::size_t b) {
        return valuesAreInIncreasingOrder(items[a], values[a], items[b], values[b], descriptor.order);
    });
    std::vector<SessionCullable> sorted;
    sorted.reserve(items.size());
    for (const auto position : positions)
        sorted.push_back(std::move(items[position]));
    items = std::move(sorted);
}

} // namespace kestrum::CullableSorter
