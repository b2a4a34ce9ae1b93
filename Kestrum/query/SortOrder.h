#pragma once

#include "Kestrum/core/EnumNames.h"

#include <nlohmann/json_fwd.hpp>

namespace kestrum {

// The direction of a sort.
KESTRUM_ENUM(SortOrder, ascending, descending)

} // namespace kestrum

// Stored like SortKey: {"ascending":{}} or {"descending":{}}.
namespace nlohmann {

template <> struct adl_serializer<kestrum::SortOrder> {
    static void to_json(nlohmann::json& j, kestrum::SortOrder value);
    static void from_json(const nlohmann::json& j, kestrum::SortOrder& value);
};

} // namespace nlohmann
