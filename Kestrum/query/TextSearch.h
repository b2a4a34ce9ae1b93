#pragma once

#include "Kestrum/query/DetailValue.h"
#include "Kestrum/query/FilterOutcome.h"
#include "Kestrum/query/SearchField.h"
#include "Kestrum/query/SearchMatchMode.h"

#include <QString>

#include <vector>

namespace kestrum {

struct SessionCullable;

// The texts of `field` in the item, in a fixed order: absent texts are
// skipped, list fields give their entries in order. Unavailable while a
// field that reads details finds them absent or incomplete; `filename`
// never is. Alternative-language texts give their default value only.
DetailValue<std::vector<QString>> searchValues(const SessionCullable& item, SearchField field);

// Whether the item matches a search. The query is trimmed of white space
// and line breaks first, and an empty query matches every item.
// `anySearchableField` decides from the base name alone where it can (a
// base name that matches, or one that contains the query for
// `doesNotContain`), so such items are decided while their details load;
// otherwise a search that needs details the item lacks is `unknown`.
FilterOutcome textSearchOutcome(const SessionCullable& item, const QString& query, SearchField field,
                                SearchMatchMode mode);

} // namespace kestrum
