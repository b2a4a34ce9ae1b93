#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QHashFunctions>
#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>

namespace kestrum {

// A free-text field of the IPTC Core block that find and replace searches.
// Its key is its case name ("caption", "contactEmail"); the declaration
// order is the order in which the fields are visited.
//
//   caption             description (language alternative)
//   title               title (language alternative)
//   headline            headline
//   altText             altTextAccessibility (language alternative)
//   extendedDescription extendedDescriptionAccessibility (language alternative)
//   copyright           copyrightNotice (language alternative)
//   usageTerms          usageTerms (language alternative)
//   creatorJobTitle, creditLine, source, instructions, descriptionWriter,
//   city, provinceState, country, sublocation: the texts of the same name
//   contactEmail … contactCountry: emailWork, phoneWork, webUrl, address,
//   city, region, postalCode and country of creatorContactInfo
KESTRUM_ENUM(IPTCTextField, caption, title, headline, altText, extendedDescription, copyright, usageTerms,
             creatorJobTitle, creditLine, source, instructions, descriptionWriter, city, provinceState, country,
             sublocation, contactEmail, contactPhone, contactWebsite, contactAddress, contactCity, contactState,
             contactPostalCode, contactCountry)

// Every field in declaration order.
constexpr auto allIPTCTextFields()
{
    constexpr auto cases = enumCases<IPTCTextField>();
    std::array<IPTCTextField, cases.size()> fields{};
    for (std::size_t i = 0; i < cases.size(); ++i)
        fields[i] = cases[i].value;
    return fields;
}

// The field's key is its case name: toString(field).
// The field with exactly that key, or nothing.
inline std::optional<IPTCTextField> iptcTextFieldFromKey(QStringView key)
{
    return enumFromString<IPTCTextField>(key);
}

inline size_t qHash(IPTCTextField field, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(field), seed);
}

} // namespace kestrum
