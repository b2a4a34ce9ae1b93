#include "Kestrum/query/SortOrder.h"

#include "Kestrum/query/SingleMemberCaseCoding.h"

void nlohmann::adl_serializer<kestrum::SortOrder>::to_json(nlohmann::json& j, kestrum::SortOrder value)
{
    j = kestrum::encodeSingleMemberCase(value);
}

void nlohmann::adl_serializer<kestrum::SortOrder>::from_json(const nlohmann::json& j, kestrum::SortOrder& value)
{
    value = kestrum::decodeSingleMemberCase<kestrum::SortOrder>(j);
}
