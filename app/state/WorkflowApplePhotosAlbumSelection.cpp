#include "app/state/WorkflowApplePhotosAlbumSelection.h"

#include "Kestrum/core/Json.h"

namespace vantrel {

void to_json(nlohmann::json& json, const WorkflowApplePhotosAlbumSelection& selection)
{
    json = nlohmann::json::object();
    json["id"] = selection.id;
    json["kind"] = selection.kind;
    kestrum::putOptional(json, "albumID", selection.albumID);
    kestrum::putOptional(json, "albumTitle", selection.albumTitle);
    json["albumPath"] = selection.albumPath;
}

void from_json(const nlohmann::json& json, WorkflowApplePhotosAlbumSelection& selection)
{
    using kestrum::optionalField;
    using kestrum::requiredField;
    WorkflowApplePhotosAlbumSelection decoded;
    decoded.id = requiredField<QUuid>(json, "id");
    decoded.kind = requiredField<WorkflowApplePhotosAlbumSelection::Kind>(json, "kind");
    decoded.albumID = optionalField<QString>(json, "albumID");
    decoded.albumTitle = optionalField<QString>(json, "albumTitle");
    decoded.albumPath = requiredField<QString>(json, "albumPath");
    selection = std::move(decoded);
}

} // namespace vantrel
