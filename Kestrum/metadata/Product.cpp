#include "Kestrum/metadata/Product.h"

#include "Kestrum/metadata/MetadataRecordFields.h"

namespace kestrum {

namespace {

// Coding keys are the field names; stored data depends on them never changing.
constexpr auto kProductFields =
    std::tuple{detail::field("name", &Product::name), detail::field("productId", &Product::productId),
               detail::field("gtin", &Product::gtin), detail::field("description", &Product::description)};

} // namespace

bool operator==(const Product& a, const Product& b)
{
    return detail::recordsEqual(a, b, kProductFields);
}

void to_json(nlohmann::json& j, const Product& value)
{
    j = detail::encodeRecord(value, kProductFields);
}

void from_json(const nlohmann::json& j, Product& value)
{
    value = detail::decodeRecord<Product>(j, kProductFields);
}

} // namespace kestrum
