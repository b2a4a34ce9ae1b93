#pragma once

#include "Kestrum/model/CullableRef.h"
#include "Kestrum/model/MediaEndpointReadError.h"

#include <QString>

#include <vector>

namespace vantrel {

// One item whose metadata could not be read during a tab's load.
struct MetadataLoadFailure {
    kestrum::CullableRef ref;
    QString displayName;
    kestrum::MediaEndpointReadError error;

    friend bool operator==(const MetadataLoadFailure&, const MetadataLoadFailure&) = default;
};

// The per-item read failures of the last metadata load of a tab: the title
// of that load and the failures, sorted by display name.
struct MetadataLoadIssue {
    QString context;
    std::vector<MetadataLoadFailure> failures;

    friend bool operator==(const MetadataLoadIssue&, const MetadataLoadIssue&) = default;
};

} // namespace vantrel
