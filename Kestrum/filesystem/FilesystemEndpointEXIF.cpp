// EXIF corrections written into the items' own files.

#include "Kestrum/core/ErrorChain.h"
#include "Kestrum/endpoint/MediaEndpointOperationResult.h"
#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "Kestrum/filesystem/FilesystemEndpointError.h"
#include "Kestrum/filesystem/FilesystemFileLock.h"
#include "Kestrum/filesystem/FilesystemMutationEventTracker.h"
#include "Kestrum/filesystem/RootAccessScope.h"
#include "Kestrum/metadata/EXIFUpdate.h"
#include "Kestrum/metadata/ExifToolEXIFWriter.h"
#include "Kestrum/metadata/ExifToolError.h"
#include "Kestrum/metadata/ProcessLaunchError.h"
#include "Kestrum/model/MediaFileTypes.h"
#include "Kestrum/model/PathText.h"

#include <QUrl>

namespace kestrum {

namespace {

bool isEXIFWritable(const QString& path)
{
    const MediaAssetKind kind = mediaAssetKindFromFileExtension(pathExtension(path));
    return kind == MediaAssetKind::raw || kind == MediaAssetKind::processed;
}

// The reason an item failed for an error of its write.
MediaEndpointOperationFailureReason writeFailureReason(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ExifToolError& exifTool) {
        if (exifTool.kind == ExifToolError::Kind::failed)
            return MediaEndpointOperationFailureReason::unknown(QStringLiteral("ExifTool failed: ") +
                                                                exifTool.standardError);
        return MediaEndpointOperationFailureReason::unsupportedOperation(QStringLiteral("ExifTool is unavailable"));
    } catch (const ProcessLaunchError&) {
        // Without its interpreter ExifTool cannot run at all.
        return MediaEndpointOperationFailureReason::unsupportedOperation(QStringLiteral("ExifTool is unavailable"));
    } catch (const FilesystemEndpointError& endpointError) {
        return endpointError.reason;
    } catch (...) {
        return failureReason(error);
    }
}

} // namespace

MediaEndpointOperationResult FilesystemEndpoint::updateEXIF(const std::vector<EXIFUpdate>& updates,
                                                            const std::optional<MediaEndpointMutationID>& mutationID,
                                                            std::stop_token)
{
    return applyEXIFUpdates(updates, mutationID);
}

MediaEndpointOperationResult
FilesystemEndpoint::applyEXIFUpdates(const std::vector<EXIFUpdate>& updates,
                                     const std::optional<MediaEndpointMutationID>& mutationID) const
{
    return applyEXIFUpdates(updates, mutationID, ExifToolRunner::engineDefault());
}

MediaEndpointOperationResult
FilesystemEndpoint::applyEXIFUpdates(const std::vector<EXIFUpdate>& updates,
                                     const std::optional<MediaEndpointMutationID>& mutationID,
                                     const ExifToolRunner& runner) const
{
    if (!capabilities_.contains(MediaEndpointCapabilities::updateEXIF)) {
        std::vector<CullableRef> refs;
        refs.reserve(updates.size());
        for (const auto& update : updates)
            refs.push_back(update.ref);
        return MediaEndpointOperationResult::failingAll(refs,
                                                        MediaEndpointOperationFailureReason::unsupportedOperation(
                                                            QStringLiteral("Writing EXIF metadata is not supported")));
    }

    const RootAccessScope access(accessibleRootURLs());
    const auto& tracker = services_.mutationEvents;
    MediaEndpointOperationResult result;
    const auto fail = [&](const CullableRef& ref, MediaEndpointOperationFailureReason reason) {
        result.failed.push_back({ref, std::move(reason)});
    };

    for (const auto& update : updates) {
        if (update.ref.endpointID != id_) {
            fail(update.ref, MediaEndpointOperationFailureReason::wrongEndpoint());
            continue;
        }
        if (update.patch.isEmpty()) {
            result.succeeded.push_back(update.ref);
            continue;
        }

        QStringList files;
        try {
            files = assetURLs(update.ref.rawValue, update.selection);
        } catch (...) {
            fail(update.ref, itemFailureReason(std::current_exception()));
            continue;
        }

        QStringList targets;
        for (const auto& file : std::as_const(files)) {
            if (isEXIFWritable(file))
                targets.append(file);
        }
        if (targets.isEmpty()) {
            fail(update.ref, MediaEndpointOperationFailureReason::unsupportedOperation(
                                 QStringLiteral("No writable EXIF or XMP sidecar target was found")));
            continue;
        }
        // A locked file refuses the whole item before anything is written;
        // a file whose lock cannot be read is not taken as locked.
        if (std::any_of(targets.cbegin(), targets.cend(),
                        [](const QString& target) { return readUserImmutable(target).value_or(false); })) {
            fail(update.ref, MediaEndpointOperationFailureReason::permissionDenied());
            continue;
        }

        if (mutationID)
            tracker->registerPaths(*mutationID, targets);
        try {
            for (const auto& target : std::as_const(targets))
                writeEXIFPatchWithExifTool(update.patch, QUrl::fromLocalFile(target), runner);
            result.succeeded.push_back(update.ref);
        } catch (...) {
            const auto error = std::current_exception();
            if (mutationID)
                tracker->unregister(*mutationID);
            fail(update.ref, writeFailureReason(error));
        }
    }
    return result;
}

} // namespace kestrum
