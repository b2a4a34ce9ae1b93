#pragma once

// The closed vocabularies of the IPTC and PLUS metadata.
//
// Every term has a raw value (how it is stored and encoded, converted back
// exactly and case-sensitively), a display name (what the user sees) and,
// for the vocabularies whose published terms are URIs, a URI form (how it is
// written to XMP). allCases<E>() lists the terms in the order pickers show
// them. JSON codes a term as its raw value; an unknown text fails to decode.

#include "Kestrum/core/EnumNames.h"

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace kestrum {

// Base URIs of the published vocabularies: a term's URI is the base followed
// directly by its code.
inline constexpr std::string_view plusVocabularyBaseURI = "http://ns.useplus.org/ldf/vocab/";
inline constexpr std::string_view digitalSourceTypeBaseURI = "http://cv.iptc.org/newscodes/digitalsourcetype/";

// PLUS Model Release Status.
enum class ModelReleaseStatus { none, notApplicable, unlimited, limited };

constexpr auto kestrumEnumCases(ModelReleaseStatus*)
{
    using E = ModelReleaseStatus;
    return std::array{EnumCase{E::none, "MR-NON"}, EnumCase{E::notApplicable, "MR-NAP"},
                      EnumCase{E::unlimited, "MR-UMR"}, EnumCase{E::limited, "MR-LMR"}};
}

// PLUS Property Release Status.
enum class PropertyReleaseStatus { none, notApplicable, unlimited, limited };

constexpr auto kestrumEnumCases(PropertyReleaseStatus*)
{
    using E = PropertyReleaseStatus;
    return std::array{EnumCase{E::none, "PR-NON"}, EnumCase{E::notApplicable, "PR-NAP"},
                      EnumCase{E::unlimited, "PR-UPR"}, EnumCase{E::limited, "PR-LPR"}};
}

// PLUS Minor Model Age Disclosure; the ages run downwards.
enum class MinorModelAgeDisclosure {
    unknown,
    age25OrOver,
    age24,
    age23,
    age22,
    age21,
    age20,
    age19,
    age18,
    age17,
    age16,
    age15,
    age14OrUnder,
};

constexpr auto kestrumEnumCases(MinorModelAgeDisclosure*)
{
    using E = MinorModelAgeDisclosure;
    return std::array{
        EnumCase{E::unknown, "AG-UNK"},     EnumCase{E::age25OrOver, "AG-A25"}, EnumCase{E::age24, "AG-A24"},
        EnumCase{E::age23, "AG-A23"},       EnumCase{E::age22, "AG-A22"},       EnumCase{E::age21, "AG-A21"},
        EnumCase{E::age20, "AG-A20"},       EnumCase{E::age19, "AG-A19"},       EnumCase{E::age18, "AG-A18"},
        EnumCase{E::age17, "AG-A17"},       EnumCase{E::age16, "AG-A16"},       EnumCase{E::age15, "AG-A15"},
        EnumCase{E::age14OrUnder, "AG-U14"}};
}

// IPTC NewsCodes Digital Source Type; the raw value is the published term
// name, identical to the case name.
KESTRUM_ENUM(DigitalSourceType, digitalCapture, negativeFilm, positiveFilm, print, softwareImage, minorHumanEdits,
             compositeCapture, algorithmicallyEnhanced, dataDrivenMedia, digitalArt, virtualRecording,
             compositeSynthetic, trainedAlgorithmicMedia, algorithmicMedia)

// PLUS Data Mining. The raw value is the term's whole URI; `notProhibited`
// is stored as the PLUS term for an unspecified permission.
enum class DataMiningPermission {
    prohibited,
    prohibitedExceptSearchEngineIndexing,
    prohibitedAiMlTraining,
    prohibitedGenerativeAiMlTraining,
    notProhibited,
};

constexpr auto kestrumEnumCases(DataMiningPermission*)
{
    using E = DataMiningPermission;
    return std::array{
        EnumCase{E::prohibited, "http://ns.useplus.org/ldf/vocab/DMI-PROHIBITED"},
        EnumCase{E::prohibitedExceptSearchEngineIndexing,
                 "http://ns.useplus.org/ldf/vocab/DMI-PROHIBITED-EXCEPTSEARCHENGINEINDEXING"},
        EnumCase{E::prohibitedAiMlTraining, "http://ns.useplus.org/ldf/vocab/DMI-PROHIBITED-AIMLTRAINING"},
        EnumCase{E::prohibitedGenerativeAiMlTraining, "http://ns.useplus.org/ldf/vocab/DMI-PROHIBITED-GENAIMLTRAINING"},
        EnumCase{E::notProhibited, "http://ns.useplus.org/ldf/vocab/DMI-UNSPECIFIED"}};
}

// The copyright flag of the XMP rights properties; the raw values are the
// texts of its Boolean. An unknown status is an absent value, not a case.
enum class CopyrightStatus { copyrighted, publicDomain };

constexpr auto kestrumEnumCases(CopyrightStatus*)
{
    using E = CopyrightStatus;
    return std::array{EnumCase{E::copyrighted, "True"}, EnumCase{E::publicDomain, "False"}};
}

template <typename E>
inline constexpr bool isIPTCVocabulary = false;
template <>
inline constexpr bool isIPTCVocabulary<ModelReleaseStatus> = true;
template <>
inline constexpr bool isIPTCVocabulary<PropertyReleaseStatus> = true;
template <>
inline constexpr bool isIPTCVocabulary<MinorModelAgeDisclosure> = true;
template <>
inline constexpr bool isIPTCVocabulary<DigitalSourceType> = true;
template <>
inline constexpr bool isIPTCVocabulary<DataMiningPermission> = true;
template <>
inline constexpr bool isIPTCVocabulary<CopyrightStatus> = true;

template <typename E>
concept IPTCVocabulary = isIPTCVocabulary<E> && NamedEnum<E>;

// The base URI of the vocabularies whose URI form is base + raw value.
template <typename E>
inline constexpr std::string_view iptcVocabularyBaseURI = {};
template <>
inline constexpr std::string_view iptcVocabularyBaseURI<ModelReleaseStatus> = plusVocabularyBaseURI;
template <>
inline constexpr std::string_view iptcVocabularyBaseURI<PropertyReleaseStatus> = plusVocabularyBaseURI;
template <>
inline constexpr std::string_view iptcVocabularyBaseURI<MinorModelAgeDisclosure> = plusVocabularyBaseURI;
template <>
inline constexpr std::string_view iptcVocabularyBaseURI<DigitalSourceType> = digitalSourceTypeBaseURI;

template <typename E>
concept IPTCVocabularyWithBaseURI = IPTCVocabulary<E> && !iptcVocabularyBaseURI<E>.empty();

// Every term in declaration order.
template <IPTCVocabulary E>
constexpr auto allCases()
{
    constexpr auto cases = enumCases<E>();
    std::array<E, cases.size()> values{};
    for (std::size_t i = 0; i < cases.size(); ++i)
        values[i] = cases[i].value;
    return values;
}

template <IPTCVocabulary E>
QString rawValue(E term)
{
    return toString(term);
}

// The term whose raw value is exactly `text`, or nothing.
template <IPTCVocabulary E>
std::optional<E> fromRawValue(QStringView text)
{
    return enumFromString<E>(text);
}

QString displayName(ModelReleaseStatus term);
QString displayName(PropertyReleaseStatus term);
QString displayName(MinorModelAgeDisclosure term);
QString displayName(DigitalSourceType term);
QString displayName(DataMiningPermission term);
QString displayName(CopyrightStatus term);

// The URI form written to XMP.
template <IPTCVocabularyWithBaseURI E>
QString uri(E term)
{
    const auto base = iptcVocabularyBaseURI<E>;
    return QLatin1String(base.data(), qsizetype(base.size())) + rawValue(term);
}

// A data-mining term's raw value is already its URI.
inline QString uri(DataMiningPermission term)
{
    return rawValue(term);
}

// A URI or a bare code to a term: every occurrence of the vocabulary's base
// URI is removed (literally, case-sensitively) and the rest converted with
// fromRawValue.
template <IPTCVocabularyWithBaseURI E>
std::optional<E> fromURI(QStringView text)
{
    const auto base = iptcVocabularyBaseURI<E>;
    QString code = text.toString();
    code.remove(QLatin1String(base.data(), qsizetype(base.size())), Qt::CaseSensitive);
    return fromRawValue<E>(code);
}

// Hashed by raw value.
inline size_t qHash(ModelReleaseStatus term, size_t seed = 0) noexcept
{
    return qHash(rawValue(term), seed);
}
inline size_t qHash(PropertyReleaseStatus term, size_t seed = 0) noexcept
{
    return qHash(rawValue(term), seed);
}
inline size_t qHash(MinorModelAgeDisclosure term, size_t seed = 0) noexcept
{
    return qHash(rawValue(term), seed);
}
inline size_t qHash(DigitalSourceType term, size_t seed = 0) noexcept
{
    return qHash(rawValue(term), seed);
}
inline size_t qHash(DataMiningPermission term, size_t seed = 0) noexcept
{
    return qHash(rawValue(term), seed);
}
inline size_t qHash(CopyrightStatus term, size_t seed = 0) noexcept
{
    return qHash(rawValue(term), seed);
}

} // namespace kestrum
