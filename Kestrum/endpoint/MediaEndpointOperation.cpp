#include "Kestrum/endpoint/MediaEndpointOperation.h"

#include <type_traits>

namespace kestrum {

MediaEndpointOperation MediaEndpointOperation::trash(std::vector<CullableRef> refs, MediaAssetSelection assets)
{
    return {Trash{std::move(refs), std::move(assets)}};
}

MediaEndpointOperation MediaEndpointOperation::permenentlyDelete(std::vector<CullableRef> refs,
                                                                 MediaAssetSelection selection)
{
    return {PermenentlyDelete{std::move(refs), std::move(selection)}};
}

MediaEndpointOperation MediaEndpointOperation::rename(std::vector<RenameRequest> requests)
{
    return {Rename{std::move(requests)}};
}

MediaEndpointOperation MediaEndpointOperation::updateMetadata(std::vector<MetadataUpdate> updates)
{
    return {UpdateMetadata{std::move(updates)}};
}

MediaEndpointOperation MediaEndpointOperation::setFinderLabel(std::vector<CullableRef> refs, FinderLabel label,
                                                              MediaAssetSelection selection)
{
    return {SetFinderLabel{std::move(refs), label, std::move(selection)}};
}

MediaEndpointOperation MediaEndpointOperation::setUserImmutable(std::vector<CullableRef> refs, bool isUserImmutable,
                                                                MediaAssetSelection selection)
{
    return {SetUserImmutable{std::move(refs), isUserImmutable, std::move(selection)}};
}

MediaEndpointOperation MediaEndpointOperation::addToContainer(std::vector<CullableRef> refs,
                                                              MediaEndpointContainerRef container,
                                                              MediaAssetSelection selection)
{
    return {AddToContainer{std::move(refs), std::move(container), std::move(selection)}};
}

MediaEndpointOperation MediaEndpointOperation::removeFromContainer(std::vector<CullableRef> refs,
                                                                   MediaEndpointContainerRef container,
                                                                   MediaAssetSelection selection)
{
    return {RemoveFromContainer{std::move(refs), std::move(container), std::move(selection)}};
}

std::vector<CullableRef> MediaEndpointOperation::cullableRefs() const
{
    return std::visit(
        [](const auto& operation) {
            using Case = std::decay_t<decltype(operation)>;
            if constexpr (std::is_same_v<Case, Rename>) {
                std::vector<CullableRef> refs;
                for (const RenameRequest& request : operation.requests)
                    refs.push_back(request.ref);
                return refs;
            } else if constexpr (std::is_same_v<Case, UpdateMetadata>) {
                std::vector<CullableRef> refs;
                for (const MetadataUpdate& update : operation.updates)
                    refs.push_back(update.ref);
                return refs;
            } else {
                return operation.refs;
            }
        },
        value);
}

std::optional<MediaAssetSelection> MediaEndpointOperation::selection() const
{
    return std::visit(
        [](const auto& operation) -> std::optional<MediaAssetSelection> {
            using Case = std::decay_t<decltype(operation)>;
            if constexpr (std::is_same_v<Case, Trash>)
                return operation.assets;
            else if constexpr (std::is_same_v<Case, Rename> || std::is_same_v<Case, UpdateMetadata>)
                return std::nullopt;
            else
                return operation.selection;
        },
        value);
}

} // namespace kestrum
