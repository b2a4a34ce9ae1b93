#pragma once

#include "Kestrum/metadata/EXIFExposureProgram.h"
#include "Kestrum/metadata/EXIFMeteringMode.h"
#include "Kestrum/metadata/EXIFWhiteBalance.h"
#include "Kestrum/metadata/ImageOrientationCategory.h"
#include "Kestrum/model/ColorLabel.h"
#include "Kestrum/model/FinderLabel.h"
#include "Kestrum/model/MediaEndpointKind.h"
#include "Kestrum/query/Comparison.h"
#include "Kestrum/query/FilterOutcome.h"
#include "Kestrum/query/RelativeDateRange.h"
#include "Kestrum/query/SearchField.h"
#include "Kestrum/query/SearchMatchMode.h"

#include <QDateTime>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace kestrum {

struct QueryCalendar;
struct SessionCullable;

// One condition of a filter on an item's metadata, EXIF values, files,
// stack or search texts. A value: the case (`kind()`) and its payload. Build
// one with the function named after its case; a case without a payload can
// also be built from its kind.
class FilterPredicate {
public:
    enum class Kind {
        rating,            // Comparison, integer: the XMP rating (0 when absent)
        flagged,           //
        unflagged,         // neither flagged nor rejected
        rejected,          // rating below 0
        favorited,         //
        unfavorited,       //
        colorLabel,        // ColorLabel (`none` selects unlabelled items)
        fileExtension,     // text: the extension of a RAW, processed or video file
        paired,            // a RAW and a processed file
        hasRaw,            //
        hasProcessed,      //
        rawOnly,           //
        processedOnly,     //
        cameraMake,        // text contained in the EXIF make
        cameraModel,       // text: the EXIF model
        serialNumber,      // text: the EXIF serial number
        lensModel,         // text: the EXIF lens model
        noLens,            // no EXIF lens model
        iso,               // Comparison, integer
        focalLength,       // Comparison, integer millimetres
        aperture,          // Comparison, real f-number
        shutterSpeed,      // Comparison, real seconds
        exposureBias,      // Comparison, real
        exposureProgram,   // EXIFExposureProgram
        meteringMode,      // EXIFMeteringMode
        whiteBalance,      // EXIFWhiteBalance
        software,          // text: the EXIF software
        flashFired,        // Boolean: fired (true) or did not fire (false)
        hasGPS,            //
        dateRange,         // DateBounds: the capture date within inclusive bounds
        relativeDateRange, // RelativeDateRange
        imageWidth,        // Comparison, integer pixels
        imageHeight,       // Comparison, integer pixels
        megapixels,        // Comparison, real millions of pixels
        imageOrientation,  // ImageOrientationCategory
        locked,            // a user-immutable file
        hasStack,          //
        stackPosition,     // Comparison, integer one-based position in the stack
        isVideo,           // video files only
        hasCrop,           //
        finderTag,         // FinderLabel
        keyword,           // text: one of the IPTC keywords
        textSearch,        // TextSearchTerms
        negation,          // the `not` case ("not" is a C++ keyword): another predicate
    };

    struct IntegerComparison {
        Comparison comparison = Comparison::eq;
        qint64 value = 0;
        friend bool operator==(const IntegerComparison&, const IntegerComparison&) = default;
    };
    struct RealComparison {
        Comparison comparison = Comparison::eq;
        double value = 0; // compared by numeric equality
        friend bool operator==(const RealComparison&, const RealComparison&) = default;
    };
    struct DateBounds {
        std::optional<QDateTime> start; // inclusive; absent: open
        std::optional<QDateTime> end;   // inclusive; absent: open
        friend bool operator==(const DateBounds&, const DateBounds&) = default;
    };
    struct TextSearchTerms {
        QString query;
        SearchField field = SearchField::anySearchableField;
        SearchMatchMode mode = SearchMatchMode::contains;
        friend bool operator==(const TextSearchTerms& a, const TextSearchTerms& b);
    };

    // A case without a payload (flagged, hasRaw, …); a case with one throws
    // std::invalid_argument.
    explicit FilterPredicate(Kind kind);

    static FilterPredicate rating(Comparison comparison, qint64 value);
    static FilterPredicate flagged() { return FilterPredicate(Kind::flagged); }
    static FilterPredicate unflagged() { return FilterPredicate(Kind::unflagged); }
    static FilterPredicate rejected() { return FilterPredicate(Kind::rejected); }
    static FilterPredicate favorited() { return FilterPredicate(Kind::favorited); }
    static FilterPredicate unfavorited() { return FilterPredicate(Kind::unfavorited); }
    static FilterPredicate colorLabel(ColorLabel label);
    static FilterPredicate fileExtension(QString extension);
    static FilterPredicate paired() { return FilterPredicate(Kind::paired); }
    static FilterPredicate hasRaw() { return FilterPredicate(Kind::hasRaw); }
    static FilterPredicate hasProcessed() { return FilterPredicate(Kind::hasProcessed); }
    static FilterPredicate rawOnly() { return FilterPredicate(Kind::rawOnly); }
    static FilterPredicate processedOnly() { return FilterPredicate(Kind::processedOnly); }
    static FilterPredicate cameraMake(QString make);
    static FilterPredicate cameraModel(QString model);
    static FilterPredicate serialNumber(QString serialNumber);
    static FilterPredicate lensModel(QString lensModel);
    static FilterPredicate noLens() { return FilterPredicate(Kind::noLens); }
    static FilterPredicate iso(Comparison comparison, qint64 value);
    static FilterPredicate focalLength(Comparison comparison, qint64 millimetres);
    static FilterPredicate aperture(Comparison comparison, double fNumber);
    static FilterPredicate shutterSpeed(Comparison comparison, double seconds);
    static FilterPredicate exposureBias(Comparison comparison, double value);
    static FilterPredicate exposureProgram(EXIFExposureProgram program);
    static FilterPredicate meteringMode(EXIFMeteringMode mode);
    static FilterPredicate whiteBalance(EXIFWhiteBalance whiteBalance);
    static FilterPredicate software(QString software);
    static FilterPredicate flashFired(bool fired);
    static FilterPredicate hasGPS() { return FilterPredicate(Kind::hasGPS); }
    static FilterPredicate dateRange(std::optional<QDateTime> start, std::optional<QDateTime> end);
    static FilterPredicate relativeDateRange(RelativeDateRange range);
    static FilterPredicate imageWidth(Comparison comparison, qint64 pixels);
    static FilterPredicate imageHeight(Comparison comparison, qint64 pixels);
    static FilterPredicate megapixels(Comparison comparison, double megapixels);
    static FilterPredicate imageOrientation(ImageOrientationCategory category);
    static FilterPredicate locked() { return FilterPredicate(Kind::locked); }
    static FilterPredicate hasStack() { return FilterPredicate(Kind::hasStack); }
    static FilterPredicate stackPosition(Comparison comparison, qint64 oneBasedPosition);
    static FilterPredicate isVideo() { return FilterPredicate(Kind::isVideo); }
    static FilterPredicate hasCrop() { return FilterPredicate(Kind::hasCrop); }
    static FilterPredicate finderTag(FinderLabel label);
    static FilterPredicate keyword(QString keyword);
    static FilterPredicate textSearch(QString query, SearchField field, SearchMatchMode mode);
    // The `not` case: holds where `inner` does not.
    static FilterPredicate negation(FilterPredicate inner);

    Kind kind() const { return kind_; }

    // The payload of the cases that carry one of these types, or null.
    const IntegerComparison* integerComparison() const { return std::get_if<IntegerComparison>(&payload_); }
    const RealComparison* realComparison() const { return std::get_if<RealComparison>(&payload_); }
    // The text of fileExtension, cameraMake, cameraModel, serialNumber,
    // lensModel, software and keyword.
    const QString* text() const { return std::get_if<QString>(&payload_); }
    const ColorLabel* colorLabelValue() const { return std::get_if<ColorLabel>(&payload_); }
    const EXIFExposureProgram* exposureProgramValue() const { return std::get_if<EXIFExposureProgram>(&payload_); }
    const EXIFMeteringMode* meteringModeValue() const { return std::get_if<EXIFMeteringMode>(&payload_); }
    const EXIFWhiteBalance* whiteBalanceValue() const { return std::get_if<EXIFWhiteBalance>(&payload_); }
    const bool* flashFiredValue() const { return std::get_if<bool>(&payload_); }
    const DateBounds* dateBounds() const { return std::get_if<DateBounds>(&payload_); }
    const RelativeDateRange* relativeDateRangeValue() const { return std::get_if<RelativeDateRange>(&payload_); }
    const ImageOrientationCategory* imageOrientationValue() const
    {
        return std::get_if<ImageOrientationCategory>(&payload_);
    }
    const FinderLabel* finderTagValue() const { return std::get_if<FinderLabel>(&payload_); }
    const TextSearchTerms* textSearchTerms() const { return std::get_if<TextSearchTerms>(&payload_); }
    // The inner predicate of the `not` case.
    const FilterPredicate* inner() const;

    // Whether the item passes: `unknown` when the condition reads metadata,
    // EXIF values or the capture date that the item's details do not hold
    // yet. Conditions on files never give `unknown`. Relative date ranges
    // are measured from `now` in `calendar`.
    FilterOutcome evaluate(const SessionCullable& item, std::optional<MediaEndpointKind> endpointKind,
                           const QDateTime& now, const QueryCalendar& calendar) const;

    // Same case with equal payloads: texts by canonical equivalence, reals
    // numerically, dates as instants, `not` by its inner predicates.
    friend bool operator==(const FilterPredicate& a, const FilterPredicate& b);

private:
    using Payload =
        std::variant<std::monostate, IntegerComparison, RealComparison, QString, ColorLabel, EXIFExposureProgram,
                     EXIFMeteringMode, EXIFWhiteBalance, bool, DateBounds, RelativeDateRange, ImageOrientationCategory,
                     FinderLabel, TextSearchTerms, std::shared_ptr<const FilterPredicate>>;

    FilterPredicate(Kind kind, Payload payload) : kind_(kind), payload_(std::move(payload)) {}

    Kind kind_;
    Payload payload_;
};

// The stored name of each case: its own name, "not" for `negation`.
constexpr auto kestrumEnumCases(FilterPredicate::Kind*)
{
    using K = FilterPredicate::Kind;
    return std::array{
        EnumCase{K::rating, "rating"},
        EnumCase{K::flagged, "flagged"},
        EnumCase{K::unflagged, "unflagged"},
        EnumCase{K::rejected, "rejected"},
        EnumCase{K::favorited, "favorited"},
        EnumCase{K::unfavorited, "unfavorited"},
        EnumCase{K::colorLabel, "colorLabel"},
        EnumCase{K::fileExtension, "fileExtension"},
        EnumCase{K::paired, "paired"},
        EnumCase{K::hasRaw, "hasRaw"},
        EnumCase{K::hasProcessed, "hasProcessed"},
        EnumCase{K::rawOnly, "rawOnly"},
        EnumCase{K::processedOnly, "processedOnly"},
        EnumCase{K::cameraMake, "cameraMake"},
        EnumCase{K::cameraModel, "cameraModel"},
        EnumCase{K::serialNumber, "serialNumber"},
        EnumCase{K::lensModel, "lensModel"},
        EnumCase{K::noLens, "noLens"},
        EnumCase{K::iso, "iso"},
        EnumCase{K::focalLength, "focalLength"},
        EnumCase{K::aperture, "aperture"},
        EnumCase{K::shutterSpeed, "shutterSpeed"},
        EnumCase{K::exposureBias, "exposureBias"},
        EnumCase{K::exposureProgram, "exposureProgram"},
        EnumCase{K::meteringMode, "meteringMode"},
        EnumCase{K::whiteBalance, "whiteBalance"},
        EnumCase{K::software, "software"},
        EnumCase{K::flashFired, "flashFired"},
        EnumCase{K::hasGPS, "hasGPS"},
        EnumCase{K::dateRange, "dateRange"},
        EnumCase{K::relativeDateRange, "relativeDateRange"},
        EnumCase{K::imageWidth, "imageWidth"},
        EnumCase{K::imageHeight, "imageHeight"},
        EnumCase{K::megapixels, "megapixels"},
        EnumCase{K::imageOrientation, "imageOrientation"},
        EnumCase{K::locked, "locked"},
        EnumCase{K::hasStack, "hasStack"},
        EnumCase{K::stackPosition, "stackPosition"},
        EnumCase{K::isVideo, "isVideo"},
        EnumCase{K::hasCrop, "hasCrop"},
        EnumCase{K::finderTag, "finderTag"},
        EnumCase{K::keyword, "keyword"},
        EnumCase{K::textSearch, "textSearch"},
        EnumCase{K::negation, "not"},
    };
}

// Consistent with ==.
size_t qHash(const FilterPredicate& predicate, size_t seed = 0) noexcept;

// {"type": <case name>, …the case's keys}. Decoding accepts the legacy
// "recentDateRange" (a relative range of "intValue" days) and the older
// forms of "finderTag"; an unknown "type" throws DecodingError
// (dataCorrupted, "Unknown discriminator"). Encoding a real that is not
// finite throws NonFiniteRealEncodingError.
void to_json(nlohmann::json& j, const FilterPredicate& predicate);

} // namespace kestrum

template <> struct nlohmann::adl_serializer<kestrum::FilterPredicate, void> {
    static kestrum::FilterPredicate from_json(const nlohmann::json& j);
    static void to_json(nlohmann::json& j, const kestrum::FilterPredicate& predicate)
    {
        kestrum::to_json(j, predicate);
    }
};

template <> struct std::hash<kestrum::FilterPredicate> {
    size_t operator()(const kestrum::FilterPredicate& predicate) const noexcept { return kestrum::qHash(predicate); }
};
