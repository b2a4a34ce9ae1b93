#include "Kestrum/query/FilterPredicate.h"

#include "Kestrum/core/CanonicalText.h"
#include "Kestrum/core/TextCompare.h"
#include "Kestrum/query/FilterViews.h"
#include "Kestrum/query/QueryCalendar.h"
#include "Kestrum/query/TextSearch.h"
#include "Kestrum/sessionmodel/SessionCullable.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace kestrum {

namespace {

using PredicateKind = FilterPredicate::Kind;

bool kindHasNoPayload(PredicateKind kind)
{
    switch (kind) {
    case PredicateKind::flagged:
    case PredicateKind::unflagged:
    case PredicateKind::rejected:
    case PredicateKind::favorited:
    case PredicateKind::unfavorited:
    case PredicateKind::paired:
    case PredicateKind::hasRaw:
    case PredicateKind::hasProcessed:
    case PredicateKind::rawOnly:
    case PredicateKind::processedOnly:
    case PredicateKind::noLens:
    case PredicateKind::hasGPS:
    case PredicateKind::locked:
    case PredicateKind::hasStack:
    case PredicateKind::isVideo:
    case PredicateKind::hasCrop:
        return true;
    default:
        return false;
    }
}

struct PredicateAssetKinds {
    bool raw = false;
    bool processed = false;
    bool video = false;
};

PredicateAssetKinds predicateAssetKinds(const Cullable& cullable)
{
    PredicateAssetKinds kinds;
    for (const MediaAsset& asset : cullable.assets) {
        kinds.raw = kinds.raw || asset.kind == MediaAssetKind::raw;
        kinds.processed = kinds.processed || asset.kind == MediaAssetKind::processed;
        kinds.video = kinds.video || asset.kind == MediaAssetKind::video;
    }
    return kinds;
}

bool hasPredicateExtension(const Cullable& cullable, const QString& extension)
{
    const QString wanted = extension.toUpper();
    for (const MediaAsset& asset : cullable.assets) {
        if (!isPrimaryKind(asset.kind) || !asset.fileExtension)
            continue;
        if (canonicallyEqual(asset.fileExtension->toUpper(), wanted))
            return true;
    }
    return false;
}

bool equalsPredicateText(const std::optional<QString>& value, const QString& text)
{
    return value && canonicallyEqual(*value, text);
}

template <typename T> bool comparesPredicateValue(const std::optional<T>& value, Comparison comparison, const T& right)
{
    return value && evaluate(comparison, *value, right);
}

// The focal length rounded half away from zero; nothing when it is not a
// number that a signed 64-bit integer holds.
std::optional<qint64> roundedFocalLength(const std::optional<double>& focalLength)
{
    if (!focalLength || !std::isfinite(*focalLength))
        return std::nullopt;
    const double rounded = std::round(*focalLength);
    if (rounded < -0x1p63 || rounded >= 0x1p63)
        return std::nullopt;
    return static_cast<qint64>(rounded);
}

// Width times height in millions; nothing when either is absent or the
// product leaves the signed 64-bit range.
std::optional<double> predicateMegapixels(const EXIFData& exif)
{
    if (!exif.imageWidth || !exif.imageHeight)
        return std::nullopt;
    qint64 pixels = 0;
    if (__builtin_mul_overflow(*exif.imageWidth, *exif.imageHeight, &pixels))
        return std::nullopt;
    return static_cast<double>(pixels) / 1'000'000.0;
}

// The stored zero-based position made one-based; nothing without a stack
// or at the largest stored position.
std::optional<qint64> oneBasedStackPosition(const VantrelMetadata& vantrel)
{
    if (!vantrel.stackId || !vantrel.stackPosition || *vantrel.stackPosition == std::numeric_limits<qint64>::max())
        return std::nullopt;
    return *vantrel.stackPosition + 1;
}

bool isFiredFlash(const std::optional<EXIFFlash>& flash, bool fired)
{
    return flash && didFire(*flash) == fired;
}

bool keywordsHold(const XMPPayload& payload, const QString& keyword)
{
    const auto& keywords = payload.iptcCore.keywords;
    if (!keywords)
        return false;
    for (const QString& candidate : *keywords) {
        if (canonicallyEqual(candidate, keyword))
            return true;
    }
    return false;
}

FilterOutcome evaluateOnFiles(const FilterPredicate& predicate, const Cullable& cullable)
{
    const auto kinds = predicateAssetKinds(cullable);
    switch (predicate.kind()) {
    case PredicateKind::fileExtension:
        return filterOutcome(hasPredicateExtension(cullable, *predicate.text()));
    case PredicateKind::paired:
        return filterOutcome(kinds.raw && kinds.processed);
    case PredicateKind::hasRaw:
        return filterOutcome(kinds.raw);
    case PredicateKind::hasProcessed:
        return filterOutcome(kinds.processed);
    case PredicateKind::rawOnly:
        return filterOutcome(kinds.raw && !kinds.processed);
    case PredicateKind::processedOnly:
        return filterOutcome(kinds.processed && !kinds.raw);
    case PredicateKind::isVideo:
        return filterOutcome(!kinds.raw && !kinds.processed && kinds.video);
    case PredicateKind::locked:
        return filterOutcome(std::any_of(cullable.assets.begin(), cullable.assets.end(),
                                         [](const MediaAsset& asset) { return asset.isUserImmutable; }));
    case PredicateKind::finderTag:
        return filterOutcome(cullable.finderLabel() == *predicate.finderTagValue());
    default:
        return FilterOutcome::noMatch;
    }
}

// `payload` null: the details carry no metadata.
bool holdsOnPayload(const FilterPredicate& predicate, const XMPPayload* payload)
{
    const std::optional<qint64> rating = payload ? payload->workflow.rating : std::nullopt;
    const bool isFlagged = payload && payload->vantrel.isFlagged == true;
    const bool isFavorite = payload && payload->vantrel.isFavorite == true;
    switch (predicate.kind()) {
    case PredicateKind::rating: {
        const auto& compared = *predicate.integerComparison();
        return evaluate(compared.comparison, rating.value_or(0), compared.value);
    }
    case PredicateKind::flagged:
        return isFlagged;
    case PredicateKind::unflagged:
        return !payload || (!isFlagged && (!rating || *rating >= 0));
    case PredicateKind::rejected:
        return rating && *rating < 0;
    case PredicateKind::favorited:
        return isFavorite;
    case PredicateKind::unfavorited:
        return !isFavorite;
    case PredicateKind::colorLabel: {
        const ColorLabel label = payload && payload->workflow.label ? *payload->workflow.label : ColorLabel::none;
        return label == *predicate.colorLabelValue();
    }
    case PredicateKind::hasStack:
        return payload && payload->vantrel.stackId.has_value();
    case PredicateKind::stackPosition: {
        const auto& compared = *predicate.integerComparison();
        return payload &&
               comparesPredicateValue(oneBasedStackPosition(payload->vantrel), compared.comparison, compared.value);
    }
    case PredicateKind::hasCrop:
        return payload && payload->crop.hasCrop == true;
    case PredicateKind::keyword:
        return payload && keywordsHold(*payload, *predicate.text());
    default:
        return false;
    }
}

bool holdsOnEXIF(const FilterPredicate& predicate, const EXIFData& exif)
{
    const auto* integer = predicate.integerComparison();
    const auto* real = predicate.realComparison();
    switch (predicate.kind()) {
    case PredicateKind::cameraMake:
        return exif.make && localizedCaseInsensitiveContains(toNFC(*exif.make), toNFC(*predicate.text()));
    case PredicateKind::cameraModel:
        return equalsPredicateText(exif.model, *predicate.text());
    case PredicateKind::serialNumber:
        return equalsPredicateText(exif.serialNumber, *predicate.text());
    case PredicateKind::lensModel:
        return equalsPredicateText(exif.lensModel, *predicate.text());
    case PredicateKind::software:
        return equalsPredicateText(exif.software, *predicate.text());
    case PredicateKind::iso:
        return comparesPredicateValue(exif.iso, integer->comparison, integer->value);
    case PredicateKind::focalLength:
        return comparesPredicateValue(roundedFocalLength(exif.focalLength), integer->comparison, integer->value);
    case PredicateKind::aperture:
        return comparesPredicateValue(exif.fNumber, real->comparison, real->value);
    case PredicateKind::shutterSpeed:
        return comparesPredicateValue(exif.exposureTime, real->comparison, real->value);
    case PredicateKind::exposureBias:
        return comparesPredicateValue(exif.exposureBiasValue, real->comparison, real->value);
    case PredicateKind::exposureProgram:
        return exif.exposureProgram == *predicate.exposureProgramValue();
    case PredicateKind::meteringMode:
        return exif.meteringMode == *predicate.meteringModeValue();
    case PredicateKind::whiteBalance:
        return exif.whiteBalance == *predicate.whiteBalanceValue();
    case PredicateKind::flashFired:
        return isFiredFlash(exif.flash, *predicate.flashFiredValue());
    case PredicateKind::hasGPS:
        return exif.gpsLatitude && exif.gpsLongitude;
    case PredicateKind::imageWidth:
        return comparesPredicateValue(exif.imageWidth, integer->comparison, integer->value);
    case PredicateKind::imageHeight:
        return comparesPredicateValue(exif.imageHeight, integer->comparison, integer->value);
    case PredicateKind::megapixels:
        return comparesPredicateValue(predicateMegapixels(exif), real->comparison, real->value);
    case PredicateKind::imageOrientation:
        return imageOrientationCategoryFromEXIF(exif) == *predicate.imageOrientationValue();
    default:
        return false;
    }
}

bool holdsOnCaptureDate(const FilterPredicate& predicate, const std::optional<QDateTime>& date, const QDateTime& now,
                        const QueryCalendar& calendar)
{
    if (!date)
        return false;
    if (const auto* bounds = predicate.dateBounds())
        return (!bounds->start || *date >= *bounds->start) && (!bounds->end || *date <= *bounds->end);
    const auto interval = predicate.relativeDateRangeValue()->dateRange(now, calendar);
    return interval && interval->contains(*date);
}

// Which view of the item a case reads.
enum class PredicateView { files, payload, exif, captureDate, own };

PredicateView predicateView(PredicateKind kind)
{
    switch (kind) {
    case PredicateKind::fileExtension:
    case PredicateKind::paired:
    case PredicateKind::hasRaw:
    case PredicateKind::hasProcessed:
    case PredicateKind::rawOnly:
    case PredicateKind::processedOnly:
    case PredicateKind::locked:
    case PredicateKind::isVideo:
    case PredicateKind::finderTag:
        return PredicateView::files;
    case PredicateKind::rating:
    case PredicateKind::flagged:
    case PredicateKind::unflagged:
    case PredicateKind::rejected:
    case PredicateKind::favorited:
    case PredicateKind::unfavorited:
    case PredicateKind::colorLabel:
    case PredicateKind::hasStack:
    case PredicateKind::stackPosition:
    case PredicateKind::hasCrop:
    case PredicateKind::keyword:
        return PredicateView::payload;
    case PredicateKind::dateRange:
    case PredicateKind::relativeDateRange:
        return PredicateView::captureDate;
    case PredicateKind::noLens:
    case PredicateKind::textSearch:
    case PredicateKind::negation:
        return PredicateView::own;
    default:
        return PredicateView::exif;
    }
}

FilterOutcome invertedOutcome(FilterOutcome outcome)
{
    switch (outcome) {
    case FilterOutcome::match:
        return FilterOutcome::noMatch;
    case FilterOutcome::noMatch:
        return FilterOutcome::match;
    case FilterOutcome::unknown:
        return FilterOutcome::unknown;
    }
    return FilterOutcome::unknown;
}

FilterOutcome noLensOutcome(const SessionCullable& item)
{
    if (!item.detailsAreComplete)
        return FilterOutcome::unknown;
    if (!item.details || !item.details->exif)
        return FilterOutcome::noMatch;
    return filterOutcome(!item.details->exif->data.lensModel.has_value());
}

size_t qHashPredicateReal(double value, size_t seed)
{
    // -0 and +0 are equal, so they hash alike.
    return ::qHash(value == 0 ? 0.0 : value, seed);
}

size_t qHashPredicateDate(const std::optional<QDateTime>& date, size_t seed)
{
    if (!date)
        return ::qHash(0, seed);
    if (!date->isValid())
        return ::qHash(1, seed);
    return qHashMulti(seed, 2, date->toMSecsSinceEpoch());
}

} // namespace

bool operator==(const FilterPredicate::TextSearchTerms& a, const FilterPredicate::TextSearchTerms& b)
{
    return a.field == b.field && a.mode == b.mode && canonicallyEqual(a.query, b.query);
}

FilterPredicate::FilterPredicate(Kind kind) : kind_(kind)
{
    if (!kindHasNoPayload(kind))
        throw std::invalid_argument("this filter predicate needs a payload");
}

FilterPredicate FilterPredicate::rating(Comparison comparison, qint64 value)
{
    return FilterPredicate(Kind::rating, IntegerComparison{comparison, value});
}

FilterPredicate FilterPredicate::colorLabel(ColorLabel label)
{
    return FilterPredicate(Kind::colorLabel, label);
}

FilterPredicate FilterPredicate::fileExtension(QString extension)
{
    return FilterPredicate(Kind::fileExtension, std::move(extension));
}

FilterPredicate FilterPredicate::cameraMake(QString make)
{
    return FilterPredicate(Kind::cameraMake, std::move(make));
}

FilterPredicate FilterPredicate::cameraModel(QString model)
{
    return FilterPredicate(Kind::cameraModel, std::move(model));
}

FilterPredicate FilterPredicate::serialNumber(QString serialNumber)
{
    return FilterPredicate(Kind::serialNumber, std::move(serialNumber));
}

FilterPredicate FilterPredicate::lensModel(QString lensModel)
{
    return FilterPredicate(Kind::lensModel, std::move(lensModel));
}

FilterPredicate FilterPredicate::iso(Comparison comparison, qint64 value)
{
    return FilterPredicate(Kind::iso, IntegerComparison{comparison, value});
}

FilterPredicate FilterPredicate::focalLength(Comparison comparison, qint64 millimetres)
{
    return FilterPredicate(Kind::focalLength, IntegerComparison{comparison, millimetres});
}

FilterPredicate FilterPredicate::aperture(Comparison comparison, double fNumber)
{
    return FilterPredicate(Kind::aperture, RealComparison{comparison, fNumber});
}

FilterPredicate FilterPredicate::shutterSpeed(Comparison comparison, double seconds)
{
    return FilterPredicate(Kind::shutterSpeed, RealComparison{comparison, seconds});
}

FilterPredicate FilterPredicate::exposureBias(Comparison comparison, double value)
{
    return FilterPredicate(Kind::exposureBias, RealComparison{comparison, value});
}

FilterPredicate FilterPredicate::exposureProgram(EXIFExposureProgram program)
{
    return FilterPredicate(Kind::exposureProgram, program);
}

FilterPredicate FilterPredicate::meteringMode(EXIFMeteringMode mode)
{
    return FilterPredicate(Kind::meteringMode, mode);
}

FilterPredicate FilterPredicate::whiteBalance(EXIFWhiteBalance whiteBalance)
{
    return FilterPredicate(Kind::whiteBalance, whiteBalance);
}

FilterPredicate FilterPredicate::software(QString software)
{
    return FilterPredicate(Kind::software, std::move(software));
}

FilterPredicate FilterPredicate::flashFired(bool fired)
{
    return FilterPredicate(Kind::flashFired, fired);
}

FilterPredicate FilterPredicate::dateRange(std::optional<QDateTime> start, std::optional<QDateTime> end)
{
    return FilterPredicate(Kind::dateRange, DateBounds{std::move(start), std::move(end)});
}

FilterPredicate FilterPredicate::relativeDateRange(RelativeDateRange range)
{
    return FilterPredicate(Kind::relativeDateRange, range);
}

FilterPredicate FilterPredicate::imageWidth(Comparison comparison, qint64 pixels)
{
    return FilterPredicate(Kind::imageWidth, IntegerComparison{comparison, pixels});
}

FilterPredicate FilterPredicate::imageHeight(Comparison comparison, qint64 pixels)
{
    return FilterPredicate(Kind::imageHeight, IntegerComparison{comparison, pixels});
}

FilterPredicate FilterPredicate::megapixels(Comparison comparison, double megapixels)
{
    return FilterPredicate(Kind::megapixels, RealComparison{comparison, megapixels});
}

FilterPredicate FilterPredicate::imageOrientation(ImageOrientationCategory category)
{
    return FilterPredicate(Kind::imageOrientation, category);
}

FilterPredicate FilterPredicate::stackPosition(Comparison comparison, qint64 oneBasedPosition)
{
    return FilterPredicate(Kind::stackPosition, IntegerComparison{comparison, oneBasedPosition});
}

FilterPredicate FilterPredicate::finderTag(FinderLabel label)
{
    return FilterPredicate(Kind::finderTag, label);
}

FilterPredicate FilterPredicate::keyword(QString keyword)
{
    return FilterPredicate(Kind::keyword, std::move(keyword));
}

FilterPredicate FilterPredicate::textSearch(QString query, SearchField field, SearchMatchMode mode)
{
    return FilterPredicate(Kind::textSearch, TextSearchTerms{std::move(query), field, mode});
}

FilterPredicate FilterPredicate::negation(FilterPredicate inner)
{
    return FilterPredicate(Kind::negation, std::make_shared<const FilterPredicate>(std::move(inner)));
}

const FilterPredicate* FilterPredicate::inner() const
{
    const auto* held = std::get_if<std::shared_ptr<const FilterPredicate>>(&payload_);
    return held ? held->get() : nullptr;
}

FilterOutcome FilterPredicate::evaluate(const SessionCullable& item, std::optional<MediaEndpointKind> endpointKind,
                                        const QDateTime& now, const QueryCalendar& calendar) const
{
    switch (predicateView(kind_)) {
    case PredicateView::files:
        return evaluateOnFiles(*this, item.cullable);
    case PredicateView::payload: {
        const auto payload = filterPayload(item);
        if (!payload.isAvailable())
            return FilterOutcome::unknown;
        return filterOutcome(holdsOnPayload(*this, payload.value()));
    }
    case PredicateView::exif: {
        const auto exif = filterEXIF(item);
        if (!exif.isAvailable())
            return FilterOutcome::unknown;
        return filterOutcome(holdsOnEXIF(*this, *exif.value()));
    }
    case PredicateView::captureDate: {
        const auto date = filterCaptureDate(item, endpointKind);
        if (!date.isAvailable())
            return FilterOutcome::unknown;
        return filterOutcome(holdsOnCaptureDate(*this, date.value(), now, calendar));
    }
    case PredicateView::own:
        break;
    }
    switch (kind_) {
    case Kind::noLens:
        return noLensOutcome(item);
    case Kind::textSearch: {
        const auto& terms = *textSearchTerms();
        return textSearchOutcome(item, terms.query, terms.field, terms.mode);
    }
    case Kind::negation:
        return invertedOutcome(inner()->evaluate(item, endpointKind, now, calendar));
    default:
        return FilterOutcome::noMatch;
    }
}

bool operator==(const FilterPredicate& a, const FilterPredicate& b)
{
    if (a.kind_ != b.kind_)
        return false;
    if (a.kind_ == FilterPredicate::Kind::negation)
        return *a.inner() == *b.inner();
    if (const auto* text = a.text())
        return canonicallyEqual(*text, *b.text());
    return a.payload_ == b.payload_;
}

size_t qHash(const FilterPredicate& predicate, size_t seed) noexcept
{
    using K = FilterPredicate::Kind;
    seed = ::qHash(static_cast<int>(predicate.kind()), seed);
    if (const auto* inner = predicate.inner())
        return qHash(*inner, seed);
    if (const auto* text = predicate.text())
        return ::qHash(toNFC(*text), seed);
    if (const auto* compared = predicate.integerComparison())
        return qHashMulti(seed, compared->comparison, compared->value);
    if (const auto* compared = predicate.realComparison())
        return qHashPredicateReal(compared->value, qHash(compared->comparison, seed));
    if (const auto* bounds = predicate.dateBounds())
        return qHashPredicateDate(bounds->end, qHashPredicateDate(bounds->start, seed));
    if (const auto* terms = predicate.textSearchTerms())
        return qHashMulti(seed, toNFC(terms->query), terms->field, terms->mode);
    switch (predicate.kind()) {
    case K::colorLabel:
        return qHash(*predicate.colorLabelValue(), seed);
    case K::exposureProgram:
        return ::qHash(rawValue(*predicate.exposureProgramValue()), seed);
    case K::meteringMode:
        return ::qHash(rawValue(*predicate.meteringModeValue()), seed);
    case K::whiteBalance:
        return ::qHash(rawValue(*predicate.whiteBalanceValue()), seed);
    case K::flashFired:
        return ::qHash(*predicate.flashFiredValue(), seed);
    case K::relativeDateRange:
        return qHash(*predicate.relativeDateRangeValue(), seed);
    case K::imageOrientation:
        return qHash(*predicate.imageOrientationValue(), seed);
    case K::finderTag:
        return qHash(*predicate.finderTagValue(), seed);
    default:
        return seed;
    }
}

} // namespace kestrum
