#pragma once

#include "Kestrum/metadata/AltLang.h"

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace kestrum {

// A term of a controlled vocabulary (IPTC Extension CV-Term structure).
struct CVTerm {
    std::optional<QString> cvId{};     // identifier of the vocabulary
    std::optional<QString> cvTermId{}; // identifier of the term
    std::optional<AltLang> cvTermName{};
    std::optional<QString> cvTermRefinedAbout{};
};

// Field by field: texts by Unicode canonical equivalence, reals by IEEE
// equality, lists element by element in order.
bool operator==(const CVTerm& a, const CVTerm& b);

// Keyed by field name; absent fields are omitted, and a missing key or a
// null reads as absent. Decoding throws DecodingError on a wrong shape.
void to_json(nlohmann::json& j, const CVTerm& value);
void from_json(const nlohmann::json& j, CVTerm& value);

} // namespace kestrum
