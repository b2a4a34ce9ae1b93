// The one entry through which the engine changes the files of a folder
// source: each case of an operation goes to its writer, or is refused.

#include "Kestrum/filesystem/FilesystemEndpoint.h"

#include "Kestrum/endpoint/MediaEndpointOperation.h"
#include "Kestrum/endpoint/MediaEndpointOperationResult.h"

#include "Kestrum/filesystem/RootAccessScope.h"

#include <QCoreApplication>

namespace kestrum {

namespace {

template <class> inline constexpr bool alwaysFalse = false;

MediaEndpointOperationResult refuse(const MediaEndpointOperation& operation, const char* text)
{
    return MediaEndpointOperationResult::failingAll(operation.cullableRefs(),
                                                    MediaEndpointOperationFailureReason::unsupportedOperation(
                                                        QCoreApplication::translate("FilesystemEndpoint", text)));
}

} // namespace

MediaEndpointOperationResult FilesystemEndpoint::perform(const MediaEndpointOperation& operation,
                                                         const std::optional<MediaEndpointMutationID>& mutationID,
                                                         std::stop_token)
{
    const RootAccessScope access(accessibleRootURLs());
    return std::visit(
        [&](const auto& value) -> MediaEndpointOperationResult {
            using Case = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Case, MediaEndpointOperation::Trash>) {
                return moveToTrash(value.refs, value.assets, mutationID);
            } else if constexpr (std::is_same_v<Case, MediaEndpointOperation::PermenentlyDelete>) {
                return deletePermanently(value.refs, value.selection, mutationID);
            } else if constexpr (std::is_same_v<Case, MediaEndpointOperation::Rename>) {
                return rename(value.requests);
            } else if constexpr (std::is_same_v<Case, MediaEndpointOperation::UpdateMetadata>) {
                return updateMetadata(value.updates, mutationID);
            } else if constexpr (std::is_same_v<Case, MediaEndpointOperation::SetFinderLabel>) {
                if (!capabilities_.contains(MediaEndpointCapabilities::setFinderLabel))
                    return refuse(operation, "Finder labels are not supported");
                return setItemsFinderLabel(value.refs, value.label, value.selection, mutationID);
            } else if constexpr (std::is_same_v<Case, MediaEndpointOperation::SetUserImmutable>) {
                if (!capabilities_.contains(MediaEndpointCapabilities::setUserImmutable))
                    return refuse(operation, "File locking is not supported");
                return setItemsUserImmutable(value.refs, value.isUserImmutable, value.selection, mutationID);
            } else if constexpr (std::is_same_v<Case, MediaEndpointOperation::AddToContainer> ||
                                 std::is_same_v<Case, MediaEndpointOperation::RemoveFromContainer>) {
                return refuse(operation, "Container membership operations are not supported");
            } else {
                static_assert(alwaysFalse<Case>, "every operation case is dispatched");
            }
        },
        operation.value);
}

} // namespace kestrum
