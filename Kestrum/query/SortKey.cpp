#include "Kestrum/query/SortKey.h"

#include "Kestrum/query/SingleMemberCaseCoding.h"

void nlohmann::adl_serializer<kestrum::SortKey>::to_json(nlohmann::json& j, kestrum::SortKey value)
{
    j = kestrum::encodeSingleMemberCase(value);
}

void nlohmann::adl_serializer<kestrum::SortKey>::from_json(const nlohmann::json& j, kestrum::SortKey& value)
{
    value = kestrum::decodeSingleMemberCase<kestrum::SortKey>(j);
}
