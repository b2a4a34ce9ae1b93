// The JSON form of filter predicates.

#include "Kestrum/query/FilterPredicate.h"

#include "Kestrum/core/Json.h"

#include <QRegularExpression>

namespace kestrum {

namespace {

using CodedKind = FilterPredicate::Kind;

void putComparedInteger(nlohmann::json& j, const FilterPredicate::IntegerComparison& compared)
{
    j["comparison"] = compared.comparison;
    j["intValue"] = compared.value;
}

void putComparedReal(nlohmann::json& j, const FilterPredicate::RealComparison& compared)
{
    putOptional(j, "doubleValue", std::optional<double>(compared.value));
    j["comparison"] = compared.comparison;
}

FilterPredicate::IntegerComparison comparedIntegerField(const nlohmann::json& j)
{
    return {requiredField<Comparison>(j, "comparison"), requiredField<qint64>(j, "intValue")};
}

FilterPredicate::RealComparison comparedRealField(const nlohmann::json& j)
{
    return {requiredField<Comparison>(j, "comparison"), requiredField<double>(j, "doubleValue")};
}

QString codedStringValue(const nlohmann::json& j)
{
    return requiredField<QString>(j, "stringValue");
}

// A Finder label number 0 to 7 held by `key` as an integer; nothing for a
// missing key, another kind of value or another number.
std::optional<FinderLabel> finderLabelNumberField(const nlohmann::json& j, std::string_view key)
{
    const auto it = j.find(key);
    if (it == j.end() || !it->is_number())
        return std::nullopt;
    try {
        return finderLabelFromRawValue(decodeValue<qint64>(*it));
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

// "intValue" as a number, else "label" as a number, else "label" as text:
// a decimal number 0 to 7 or a tag name.
FinderLabel codedFinderTag(const nlohmann::json& j)
{
    if (const auto label = finderLabelNumberField(j, "intValue"))
        return *label;
    if (const auto label = finderLabelNumberField(j, "label"))
        return *label;
    const QString text = requiredField<QString>(j, "label");
    static const QRegularExpression decimal(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    if (decimal.match(text).hasMatch()) {
        bool ok = false;
        const qint64 number = text.toLongLong(&ok);
        if (ok) {
            if (const auto label = finderLabelFromRawValue(number))
                return *label;
        }
    }
    return finderLabelFromTagNames(QStringList{text});
}

[[noreturn]] void throwUnknownDiscriminator()
{
    throw DecodingError(DecodingError::Kind::dataCorrupted, QStringLiteral("Unknown discriminator"));
}

// Negations are the one place where predicates nest. Filters come from
// presets, workflow files and saved tabs, so their nesting is bounded before
// decoding recurses into it.
constexpr int maximumNegationDepth = 64;

void checkNegationDepth(const nlohmann::json& j)
{
    const nlohmann::json* level = &j;
    for (int depth = 0; level->is_object(); ++depth) {
        if (depth > maximumNegationDepth)
            throw DecodingError(
                DecodingError::Kind::dataCorrupted,
                QStringLiteral("Filter negations nest deeper than %1 levels").arg(maximumNegationDepth));
        const auto inner = level->find("inner");
        if (inner == level->end())
            return;
        level = &*inner;
    }
}

} // namespace

void to_json(nlohmann::json& target, const FilterPredicate& predicate)
{
    // Built aside and moved in at the end: a value that can't be written
    // (a non-finite real) throws before `target` holds anything, which
    // matters when `target` is a JSON value still being constructed.
    nlohmann::json j = nlohmann::json::object();
    j["type"] = predicate.kind();
    switch (predicate.kind()) {
    case CodedKind::rating:
    case CodedKind::iso:
    case CodedKind::focalLength:
    case CodedKind::imageWidth:
    case CodedKind::imageHeight:
    case CodedKind::stackPosition:
        putComparedInteger(j, *predicate.integerComparison());
        break;
    case CodedKind::aperture:
    case CodedKind::shutterSpeed:
    case CodedKind::exposureBias:
    case CodedKind::megapixels:
        putComparedReal(j, *predicate.realComparison());
        break;
    case CodedKind::fileExtension:
    case CodedKind::cameraMake:
    case CodedKind::cameraModel:
    case CodedKind::serialNumber:
    case CodedKind::lensModel:
    case CodedKind::software:
    case CodedKind::keyword:
        j["stringValue"] = *predicate.text();
        break;
    case CodedKind::colorLabel:
        j["label"] = *predicate.colorLabelValue();
        break;
    case CodedKind::exposureProgram:
        j["program"] = *predicate.exposureProgramValue();
        break;
    case CodedKind::meteringMode:
        j["meteringMode"] = *predicate.meteringModeValue();
        break;
    case CodedKind::whiteBalance:
        j["whiteBalance"] = *predicate.whiteBalanceValue();
        break;
    case CodedKind::flashFired:
        j["boolValue"] = *predicate.flashFiredValue();
        break;
    case CodedKind::dateRange:
        putOptional(j, "start", predicate.dateBounds()->start);
        putOptional(j, "end", predicate.dateBounds()->end);
        break;
    case CodedKind::relativeDateRange:
        j["intValue"] = predicate.relativeDateRangeValue()->value;
        j["relativeUnit"] = predicate.relativeDateRangeValue()->unit;
        break;
    case CodedKind::imageOrientation:
        j["stringValue"] = *predicate.imageOrientationValue();
        break;
    case CodedKind::finderTag:
        j["intValue"] = rawValue(*predicate.finderTagValue());
        break;
    case CodedKind::textSearch:
        j["query"] = predicate.textSearchTerms()->query;
        j["field"] = predicate.textSearchTerms()->field;
        j["mode"] = predicate.textSearchTerms()->mode;
        break;
    case CodedKind::negation:
        to_json(j["inner"], *predicate.inner());
        break;
    default:
        break;
    }
    target = std::move(j);
}

} // namespace kestrum

kestrum::FilterPredicate nlohmann::adl_serializer<kestrum::FilterPredicate, void>::from_json(const nlohmann::json& j)
{
    using namespace kestrum;
    using K = FilterPredicate::Kind;
    const QString type = requiredField<QString>(j, "type");
    if (type == QLatin1String("recentDateRange"))
        return FilterPredicate::relativeDateRange(
            {requiredField<qint64>(j, "intValue"), RelativeDateRange::Unit::days});
    const auto kind = enumFromString<K>(QStringView(type));
    if (!kind)
        throwUnknownDiscriminator();
    switch (*kind) {
    case K::rating: {
        const auto compared = comparedIntegerField(j);
        return FilterPredicate::rating(compared.comparison, compared.value);
    }
    case K::iso: {
        const auto compared = comparedIntegerField(j);
        return FilterPredicate::iso(compared.comparison, compared.value);
    }
    case K::focalLength: {
        const auto compared = comparedIntegerField(j);
        return FilterPredicate::focalLength(compared.comparison, compared.value);
    }
    case K::imageWidth: {
        const auto compared = comparedIntegerField(j);
        return FilterPredicate::imageWidth(compared.comparison, compared.value);
    }
    case K::imageHeight: {
        const auto compared = comparedIntegerField(j);
        return FilterPredicate::imageHeight(compared.comparison, compared.value);
    }
    case K::stackPosition: {
        const auto compared = comparedIntegerField(j);
        return FilterPredicate::stackPosition(compared.comparison, compared.value);
    }
    case K::aperture: {
        const auto compared = comparedRealField(j);
        return FilterPredicate::aperture(compared.comparison, compared.value);
    }
    case K::shutterSpeed: {
        const auto compared = comparedRealField(j);
        return FilterPredicate::shutterSpeed(compared.comparison, compared.value);
    }
    case K::exposureBias: {
        const auto compared = comparedRealField(j);
        return FilterPredicate::exposureBias(compared.comparison, compared.value);
    }
    case K::megapixels: {
        const auto compared = comparedRealField(j);
        return FilterPredicate::megapixels(compared.comparison, compared.value);
    }
    case K::fileExtension:
        return FilterPredicate::fileExtension(codedStringValue(j));
    case K::cameraMake:
        return FilterPredicate::cameraMake(codedStringValue(j));
    case K::cameraModel:
        return FilterPredicate::cameraModel(codedStringValue(j));
    case K::serialNumber:
        return FilterPredicate::serialNumber(codedStringValue(j));
    case K::lensModel:
        return FilterPredicate::lensModel(codedStringValue(j));
    case K::software:
        return FilterPredicate::software(codedStringValue(j));
    case K::keyword:
        return FilterPredicate::keyword(codedStringValue(j));
    case K::colorLabel:
        return FilterPredicate::colorLabel(requiredField<ColorLabel>(j, "label"));
    case K::exposureProgram:
        return FilterPredicate::exposureProgram(requiredField<EXIFExposureProgram>(j, "program"));
    case K::meteringMode:
        return FilterPredicate::meteringMode(requiredField<EXIFMeteringMode>(j, "meteringMode"));
    case K::whiteBalance:
        return FilterPredicate::whiteBalance(requiredField<EXIFWhiteBalance>(j, "whiteBalance"));
    case K::flashFired:
        return FilterPredicate::flashFired(requiredField<bool>(j, "boolValue"));
    case K::dateRange:
        return FilterPredicate::dateRange(optionalField<QDateTime>(j, "start"), optionalField<QDateTime>(j, "end"));
    case K::relativeDateRange:
        return FilterPredicate::relativeDateRange(
            {requiredField<qint64>(j, "intValue"), requiredField<RelativeDateRange::Unit>(j, "relativeUnit")});
    case K::imageOrientation:
        return FilterPredicate::imageOrientation(requiredField<ImageOrientationCategory>(j, "stringValue"));
    case K::finderTag:
        return FilterPredicate::finderTag(codedFinderTag(j));
    case K::textSearch:
        return FilterPredicate::textSearch(requiredField<QString>(j, "query"), requiredField<SearchField>(j, "field"),
                                           requiredField<SearchMatchMode>(j, "mode"));
    case K::negation:
        checkNegationDepth(j);
        return FilterPredicate::negation(requiredField<FilterPredicate>(j, "inner"));
    default:
        return FilterPredicate(*kind);
    }
}
