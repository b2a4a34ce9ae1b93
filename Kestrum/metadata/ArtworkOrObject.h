#pragma once

#include "Kestrum/metadata/AltLang.h"

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <vector>

namespace kestrum {

// An artwork or object shown in the image (IPTC Extension Artwork or Object
// in the Image). `creator` and `creatorIds` are independent lists. Editors
// give the first eight fields when making an entry and set the others
// afterwards.
struct ArtworkOrObject {
    std::optional<AltLang> title{};
    std::optional<std::vector<QString>> creator{}; // names of the creators, in order
    std::optional<QString> source{};               // the body that holds and registers the artwork
    std::optional<QString> sourceInventoryNumber{};
    std::optional<QString> sourceInventoryUrl{};
    std::optional<QString> copyrightNotice{};
    std::optional<QString> dateCreated{};      // never parsed
    std::optional<QString> circaDateCreated{}; // approximate date or period
    std::optional<AltLang> physicalDescription{};
    std::optional<AltLang> contentDescription{};
    std::optional<AltLang> contributionDescription{};
    std::optional<std::vector<QString>> creatorIds{}; // identifiers of the creators, in order
    std::optional<QString> currentCopyrightOwnerId{};
    std::optional<QString> currentCopyrightOwnerName{};
    std::optional<QString> currentLicensorId{};
    std::optional<QString> currentLicensorName{};
    std::optional<std::vector<QString>> stylePeriod{}; // style, period or school
};

// Field by field: texts by Unicode canonical equivalence, reals by IEEE
// equality, lists element by element in order.
bool operator==(const ArtworkOrObject& a, const ArtworkOrObject& b);

// Keyed by field name; absent fields are omitted, and a missing key or a
// null reads as absent. Decoding throws DecodingError on a wrong shape.
void to_json(nlohmann::json& j, const ArtworkOrObject& value);
void from_json(const nlohmann::json& j, ArtworkOrObject& value);

} // namespace kestrum
