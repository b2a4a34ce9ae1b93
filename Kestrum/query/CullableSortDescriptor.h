#pragma once

#include "Kestrum/query/CaptureDateSortMode.h"
#include "Kestrum/query/SortKey.h"
#include "Kestrum/query/SortOrder.h"

#include <QHashFunctions>

#include <nlohmann/json_fwd.hpp>

#include <functional>

namespace kestrum {

// The order of a tab's items: the key, the direction, and for capture dates
// how they are read (the mode counts for equality with every key).
struct CullableSortDescriptor {
    SortKey key = SortKey::captureDate;
    SortOrder order = SortOrder::ascending;
    CaptureDateSortMode captureDateMode = CaptureDateSortMode::chronological;

    friend bool operator==(const CullableSortDescriptor&, const CullableSortDescriptor&) = default;
};

inline size_t qHash(const CullableSortDescriptor& descriptor, size_t seed = 0) noexcept
{
    return qHashMulti(seed, int(descriptor.key), int(descriptor.order), int(descriptor.captureDateMode));
}

// {"key":{"captureDate":{}},"order":{"descending":{}},"captureDateMode":"cameraClock"}.
// Encoding always writes all three members. Decoding requires "key" and
// "order" (a missing or null one throws); a missing or null
// "captureDateMode" reads as `chronological`; other members are ignored.
void to_json(nlohmann::json& j, const CullableSortDescriptor& value);
void from_json(const nlohmann::json& j, CullableSortDescriptor& value);

} // namespace kestrum

template <> struct std::hash<kestrum::CullableSortDescriptor> {
    size_t operator()(const kestrum::CullableSortDescriptor& descriptor) const noexcept
    {
        return kestrum::qHash(descriptor);
    }
};
