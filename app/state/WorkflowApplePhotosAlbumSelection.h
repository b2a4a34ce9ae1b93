#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QString>
#include <QUuid>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace vantrel {

// The Photos album a workflow or a bin writes into: an album that exists in
// the library (by its identifier), or one named by a "/"-separated path that
// is created when missing.
struct WorkflowApplePhotosAlbumSelection {
    // Stored as "existingAlbum", "albumPath".
    KESTRUM_NESTED_ENUM(Kind, existingAlbum, albumPath)

    QUuid id;
    Kind kind = Kind::existingAlbum;
    std::optional<QString> albumID; // the library's identifier of an existing album
    std::optional<QString> albumTitle;
    QString albumPath; // the album path of `albumPath` selections

    friend bool operator==(const WorkflowApplePhotosAlbumSelection&,
                           const WorkflowApplePhotosAlbumSelection&) = default;
};

// Keys "id", "kind" and "albumPath" (required) and "albumID" and
// "albumTitle" (omitted when absent). Other keys are ignored when read.
void to_json(nlohmann::json& json, const WorkflowApplePhotosAlbumSelection& selection);
void from_json(const nlohmann::json& json, WorkflowApplePhotosAlbumSelection& selection);

} // namespace vantrel
