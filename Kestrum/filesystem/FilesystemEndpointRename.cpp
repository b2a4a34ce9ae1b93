// Renaming items: the endpoint checks each request and finds the item's
// files; FilesystemItemRename renames them.

#include "Kestrum/filesystem/FilesystemEndpoint.h"

#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/endpoint/MediaEndpointOperationResult.h"
#include "Kestrum/endpoint/RenameRequest.h"
#include "Kestrum/filesystem/FilesystemEndpointError.h"
#include "Kestrum/filesystem/FilesystemItemRename.h"
#include "Kestrum/filesystem/FilesystemNameReservationCoordinator.h"
#include "Kestrum/filesystem/FilesystemPaths.h"
#include "Kestrum/model/MediaAssetSelection.h"

namespace kestrum {

namespace {

using Reason = MediaEndpointOperationFailureReason;

using filesystemEndpointText::tr;

} // namespace

MediaEndpointOperationResult FilesystemEndpoint::rename(const std::vector<RenameRequest>& requests) const
{
    if (!capabilities_.contains(MediaEndpointCapabilities::rename)) {
        std::vector<CullableRef> refs;
        for (const RenameRequest& request : requests)
            refs.push_back(request.ref);
        return MediaEndpointOperationResult::failingAll(refs,
                                                        Reason::unsupportedOperation(tr("Rename is not supported")));
    }
    MediaEndpointOperationResult result;
    for (const RenameRequest& request : requests)
        renameItem(request, result);
    return result;
}

void FilesystemEndpoint::renameItem(const RenameRequest& request, MediaEndpointOperationResult& result) const
{
    const auto fail = [&](Reason reason) { result.failed.push_back({request.ref, std::move(reason)}); };
    if (request.ref.endpointID != id_) {
        fail(Reason::wrongEndpoint());
        return;
    }
    QStringList paths;
    try {
        const AssetURLsByRef resolved = resolveAssetURLs({request.ref}, MediaAssetSelection::all());
        if (const auto found = resolved.find(request.ref); found != resolved.end())
            paths = found->second;
    } catch (...) {
        fail(itemFailureReason(std::current_exception()));
        return;
    }
    if (paths.isEmpty()) {
        fail(Reason::notFound());
        return;
    }

    FilesystemItemRename rename(
        request, std::move(paths),
        {id_, services_.nameReservations,
         [this](const QString& baseName, const QStringList& files) { return makeCullable(baseName, files); }});
    rename.run(result);
}

} // namespace kestrum
