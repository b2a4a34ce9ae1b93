#pragma once

#include "platform/ApplePhotosReplacementError.h"

#include <QString>

#include <variant>

namespace vantrel {

// Progress of a bulk replacement, reported from the library's own thread.
namespace applephotosreplacementevent {
struct Snapshotting {
    QString oldIdentifier;
    QString displayName;
};
struct Exporting {
    QString oldIdentifier;
};
struct EmbeddingMetadata {
    QString oldIdentifier;
};
struct StagingFailed {
    QString oldIdentifier;
    ApplePhotosReplacementError error;
};
struct ApplyingPhotoKitChanges {
    int count = 0;
};
struct MigratingAppState {
    QString oldIdentifier;
    QString newIdentifier;
};
struct Completed {
    QString oldIdentifier;
    QString newIdentifier;
};
} // namespace applephotosreplacementevent

using ApplePhotosReplacementEvent =
    std::variant<applephotosreplacementevent::Snapshotting, applephotosreplacementevent::Exporting,
                 applephotosreplacementevent::EmbeddingMetadata, applephotosreplacementevent::StagingFailed,
                 applephotosreplacementevent::ApplyingPhotoKitChanges, applephotosreplacementevent::MigratingAppState,
                 applephotosreplacementevent::Completed>;

} // namespace vantrel
