#pragma once

// Session items with chosen metadata for the bin and selection-file tests.

#include "Kestrum/endpoint/CullableDetails.h"
#include "Kestrum/sessionmodel/SessionCullable.h"

#include <cstdint>
#include <optional>

namespace vantrel::test {

// The metadata fields the bins and selection files look at.
struct CullingStates {
    std::optional<std::int64_t> rating;
    std::optional<kestrum::ColorLabel> label;
    std::optional<bool> isFlagged;
    std::optional<bool> isFavorite;
};

inline kestrum::CullableRef itemRef(const QString& name)
{
    return kestrum::CullableRef{kestrum::MediaEndpointID{QStringLiteral("endpoint")}, name};
}

// An item whose details were read and hold metadata with `states`.
inline kestrum::SessionCullable itemWithMetadata(const QString& name, const CullingStates& states)
{
    kestrum::CullableDetails details;
    details.ref = itemRef(name);
    kestrum::CullableMetadata metadata;
    metadata.ref = details.ref;
    metadata.payload.workflow.rating = states.rating;
    metadata.payload.workflow.label = states.label;
    metadata.payload.vantrel.isFlagged = states.isFlagged;
    metadata.payload.vantrel.isFavorite = states.isFavorite;
    details.metadata = metadata;
    return kestrum::SessionCullable(kestrum::Cullable{details.ref, name, {}}, details);
}

// An item whose details were read completely and found no metadata.
inline kestrum::SessionCullable itemWithoutMetadata(const QString& name)
{
    kestrum::CullableDetails details;
    details.ref = itemRef(name);
    return kestrum::SessionCullable(kestrum::Cullable{details.ref, name, {}}, details, true);
}

// An item listed but whose details are not read yet.
inline kestrum::SessionCullable itemNotLoaded(const QString& name)
{
    return kestrum::SessionCullable(kestrum::Cullable{itemRef(name), name, {}});
}

// An item with details read only in part (no metadata among them yet).
inline kestrum::SessionCullable itemWithIncompleteDetails(const QString& name)
{
    kestrum::CullableDetails details;
    details.ref = itemRef(name);
    return kestrum::SessionCullable(kestrum::Cullable{details.ref, name, {}}, details, false);
}

} // namespace vantrel::test
