#pragma once

#include "Kestrum/metadata/AltLang.h"
#include "Kestrum/metadata/ContactInfo.h"
#include "Kestrum/metadata/IPTCLocation.h"
#include "Kestrum/metadata/IPTCVocabularies.h"

#include <QDateTime>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <vector>

namespace kestrum {

enum class DateCoding;

// The IPTC Core block of an item's metadata: 27 independent fields, each
// optional (absent means unknown). Absent, empty texts and empty lists are
// different values; list order is significant.
struct IPTCCore {
    std::optional<AltLang> altTextAccessibility{};             // Alt Text (Accessibility)
    std::optional<AltLang> extendedDescriptionAccessibility{}; // Extended Description (Accessibility)
    std::optional<QString> headline{};
    std::optional<AltLang> description{}; // the caption
    std::optional<AltLang> title{};
    std::optional<std::vector<QString>> keywords{}; // in order, duplicates kept
    std::optional<QString> intellectualGenre{};
    std::optional<QString> category{}; // the legacy Category property
    std::optional<std::vector<QString>> sceneCodes{};
    std::optional<std::vector<QString>> subjectCodes{};
    std::optional<QString> city{};          // legacy location
    std::optional<QString> provinceState{}; // legacy location
    std::optional<QString> country{};       // legacy location: the country name
    std::optional<QString> countryCode{};   // legacy location
    std::optional<QString> sublocation{};   // legacy location
    std::optional<AltLang> copyrightNotice{};
    std::optional<QString> creditLine{};
    std::optional<AltLang> usageTerms{};              // Rights Usage Terms
    std::optional<CopyrightStatus> copyrightStatus{}; // absent: unknown
    std::optional<QString> source{};
    std::optional<std::vector<QString>> creatorNames{}; // in order
    std::optional<QString> creatorJobTitle{};
    std::optional<ContactInfo> creatorContactInfo{};
    std::optional<QDateTime> dateCreated{}; // a point in time
    std::optional<QString> descriptionWriter{};
    std::optional<QString> jobId{};
    std::optional<QString> instructions{};

    // The five legacy location fields seen as a location: city,
    // provinceState, sublocation, countryCode and countryName (from
    // `country`); every other field of the location is absent.
    IPTCLocation legacyLocation() const;
    // Copies those five fields of `location` back, absent ones included;
    // its other fields are ignored.
    void setLegacyLocation(const IPTCLocation& location);
};

// Field by field: texts by Unicode canonical equivalence, reals by IEEE
// equality, lists element by element in order.
bool operator==(const IPTCCore& a, const IPTCCore& b);

// Keyed by field name; absent fields are omitted, and a missing key or a
// null reads as absent. Decoding throws DecodingError on a wrong shape.
// `dateCreated` is coded as seconds since 2001-01-01 UTC (the default date
// coding); a store that writes dates another way uses the functions below.
void to_json(nlohmann::json& j, const IPTCCore& value);
void from_json(const nlohmann::json& j, IPTCCore& value);

// The same coding with `dateCreated` in the given date coding.
nlohmann::json encodeIPTCCore(const IPTCCore& value, DateCoding dates);
IPTCCore decodeIPTCCore(const nlohmann::json& j, DateCoding dates);

} // namespace kestrum
