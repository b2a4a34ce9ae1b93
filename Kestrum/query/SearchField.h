#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QHashFunctions>

namespace kestrum {

// Which texts of an item a text search reads. Stored by the case names;
// enumCases<SearchField>() lists all 27 in this order.
//   filename             the item's base name
//   title … sublocation  one IPTC Core text (or each keyword / creator)
//   personNames, eventName, organizationNames   IPTC Extension texts
//   searchableIPTC       every text above except the base name
//   searchableEXIF       make, model, lens model and make, software, serial
//                        number and user comment of the EXIF data
//   anySearchableField   the base name, searchableIPTC and searchableEXIF
KESTRUM_ENUM(SearchField, filename, title, caption, headline, keywords, altText, extendedDescription, creator,
             creatorJobTitle, copyright, creditLine, source, usageTerms, instructions, jobId, descriptionWriter,
             intellectualGenre, city, provinceState, country, sublocation, personNames, eventName, organizationNames,
             searchableIPTC, searchableEXIF, anySearchableField)

inline size_t qHash(SearchField field, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(field), seed);
}

} // namespace kestrum
