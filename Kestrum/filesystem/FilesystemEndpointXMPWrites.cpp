// Metadata writes: which files of an item receive XMP under the update's
// write policy, and the write of one target that changes only what differs.

#include "Kestrum/filesystem/FilesystemEndpoint.h"

#include "Kestrum/endpoint/MediaEndpointOperationResult.h"
#include "Kestrum/endpoint/MetadataUpdate.h"
#include "Kestrum/model/XMPWriteTarget.h"

#include "Kestrum/core/EngineLoggers.h"
#include "Kestrum/core/ErrorChain.h"
#include "Kestrum/filesystem/CanonicalFileURL.h"
#include "Kestrum/filesystem/FileNameRules.h"
#include "Kestrum/filesystem/FilesystemAssetURLIndex.h"
#include "Kestrum/filesystem/FilesystemEndpointError.h"
#include "Kestrum/filesystem/FilesystemFileLock.h"
#include "Kestrum/filesystem/FilesystemMutationEventTracker.h"
#include "Kestrum/filesystem/FilesystemPaths.h"
#include "Kestrum/metadata/ImageIOEXIFWriterError.h"
#include "Kestrum/model/MediaAssetKind.h"
#include "Kestrum/model/MediaAssetRef.h"
#include "Kestrum/model/MediaAssetSelection.h"
#include "Kestrum/model/PathText.h"
#include "Kestrum/xmp/XMPMeta.h"
#include "Kestrum/xmp/XMPMetaWriteError.h"
#include "Kestrum/xmp/XMPPatchWriter.h"
#include "Kestrum/xmp/XMPPayload.h"
#include "Kestrum/xmp/XMPPayloadPatch.h"
#include "Kestrum/xmp/XMPPayloadReader.h"
#include "Kestrum/xmp/XMPPayloadSerializer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>

namespace kestrum {

namespace {

using Reason = MediaEndpointOperationFailureReason;

using filesystemEndpointText::tr;

bool isXMPMetaWriteError(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const XMPMetaWriteError&) {
        return true;
    } catch (...) {
        return false;
    }
}

// A failed write of a file's embedded packet, named as the XMP write it was
// (the metadata layer's own text speaks of EXIF); none for other failures.
std::optional<QString> embeddedPacketWriteFailure(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ImageIOEXIFWriterError& failure) {
        if (failure.kind == ImageIOEXIFWriterError::Kind::writeFailed)
            return tr("could not write the XMP packet: ") + failure.detail;
    } catch (...) {
    }
    return std::nullopt;
}

// A failed write, told as the user can act on it, with one line in the log.
[[noreturn]] void throwWriteFailure(const FilesystemEndpoint& endpoint, const XMPWriteTarget& target,
                                    const std::exception_ptr& error)
{
    // The bridge's last error is this failure's only when the bridge wrote:
    // files written as whole packets fail with the metadata layer's error.
    const bool bridgeFailed = isXMPMetaWriteError(error);
    const std::int32_t bridgeCode = bridgeFailed ? XMPMeta::lastErrorCode() : 0;
    const std::optional<QString> bridgeMessage = bridgeFailed ? XMPMeta::lastErrorMessage() : std::nullopt;
    const QString folder = parentPath(target.path);
    const QFileInfo info(target.path);
    const bool exists = info.exists();
    const bool targetWritable = exists && info.isWritable();
    const bool parentWritable = QFileInfo(folder).isWritable();
    const bool targetImmutable = readUserImmutable(target.path).value_or(false);
    const QString placement = toString(target.placement);

    const std::vector<DescribedError> chain = describedErrorChain(error);
    const DescribedError described = chain.empty() ? DescribedError{} : chain.front();
    qCCritical(lcMediaEndpoint).noquote().nospace()
        << "XMP metadata write failed: endpoint=" << endpoint.id().rawValue << " placement=" << placement << " target='"
        << target.path << "' exists=" << exists << " targetWritable=" << targetWritable
        << " targetImmutable=" << targetImmutable << " parentWritable=" << parentWritable
        << " bridgeCode=" << bridgeCode << " bridgeMessage='" << bridgeMessage.value_or(QStringLiteral("unavailable"))
        << "' errorDomain=" << described.domain << " errorCode=" << described.code << " error='"
        << errorDescription(error) << "'";

    QString message;
    if (exists && !targetWritable)
        message = info.fileName() + tr(" is not writable");
    else if (!exists && !parentWritable)
        message = tr("Folder is not writable: ") + folder;
    else
        message = bridgeMessage ? *bridgeMessage : embeddedPacketWriteFailure(error).value_or(errorDescription(error));
    throw FilesystemEndpointError(Reason::unknown(tr("Failed to write XMP metadata: ") + message));
}

std::shared_ptr<XMPMeta> emptyDocument()
{
    std::shared_ptr<XMPMeta> meta = XMPMeta::init();
    if (!meta)
        throw FilesystemEndpointError(Reason::unknown(tr("Could not create XMP metadata")));
    return meta;
}

} // namespace

MediaEndpointOperationResult
FilesystemEndpoint::updateMetadata(const std::vector<MetadataUpdate>& updates,
                                   const std::optional<MediaEndpointMutationID>& mutationID) const
{
    if (!capabilities_.contains(MediaEndpointCapabilities::writeXMPSidecar) &&
        !capabilities_.contains(MediaEndpointCapabilities::writeEmbeddedXMP)) {
        std::vector<CullableRef> refs;
        for (const MetadataUpdate& update : updates)
            refs.push_back(update.ref);
        return MediaEndpointOperationResult::failingAll(
            refs, Reason::unsupportedOperation(tr("Updating XMP metadata is not supported")));
    }

    MediaEndpointOperationResult result;
    for (const MetadataUpdate& update : updates) {
        const auto fail = [&](Reason reason) { result.failed.push_back({update.ref, std::move(reason)}); };
        if (update.ref.endpointID != id_) {
            fail(Reason::wrongEndpoint());
            continue;
        }
        if (update.patch.isEmpty()) {
            result.succeeded.push_back(update.ref);
            continue;
        }
        const std::optional<QString> itemPath = localPathFromReferenceText(update.ref.rawValue);
        if (!itemPath) {
            fail(Reason::notFound());
            continue;
        }

        std::optional<QStringList> paths;
        if (update.knownAssetRefs)
            paths = knownAssetURLs(update.ref.rawValue, *update.knownAssetRefs, MediaAssetSelection::all());
        if (!paths) {
            try {
                paths = assetURLs(update.ref.rawValue, MediaAssetSelection::all());
            } catch (...) {
                fail(itemFailureReason(std::current_exception()));
                continue;
            }
        }

        const std::vector<XMPWriteTarget> targets =
            xmpWriteTargets(*paths, *itemPath + QStringLiteral(".xmp"), update.writePolicy);
        if (targets.empty()) {
            fail(Reason::unsupportedOperation(tr("No writable XMP target was found")));
            continue;
        }
        if (!canWriteXMPTargets(targets)) {
            fail(Reason::unsupportedOperation(tr("Requested XMP write policy is not supported")));
            continue;
        }

        QStringList targetPaths;
        for (const XMPWriteTarget& target : targets)
            targetPaths.append(target.path);
        if (mutationID)
            services_.mutationEvents->registerPaths(*mutationID, targetPaths);

        try {
            for (const XMPWriteTarget& target : targets)
                writeXMP(update.patch, target);
        } catch (...) {
            const std::exception_ptr error = std::current_exception();
            if (mutationID)
                services_.mutationEvents->unregister(*mutationID);
            try {
                std::rethrow_exception(error);
            } catch (const FilesystemEndpointError& endpointError) {
                fail(endpointError.reason);
            } catch (...) {
                fail(failureReason(error));
            }
            continue;
        }
        assetURLIndex_->appendAssetURLs(targetPaths, update.ref.rawValue);
        result.succeeded.push_back(update.ref);
    }
    return result;
}

std::optional<QStringList> FilesystemEndpoint::knownAssetURLs(const QString& cullableRawValue,
                                                              const std::vector<MediaAssetRef>& knownAssetRefs,
                                                              const MediaAssetSelection& selection) const
{
    if (knownAssetRefs.empty())
        return std::nullopt;
    const std::optional<QString> itemPath = localPathFromReferenceText(cullableRawValue);
    if (!itemPath)
        return std::nullopt;
    const QString stemKey = canonicalFileURL(*itemPath);

    QStringList paths;
    QSet<QString> seen;
    for (const MediaAssetRef& ref : knownAssetRefs) {
        if (ref.endpointID != id_)
            return std::nullopt;
        const std::optional<QString> path = localPathFromReferenceText(ref.rawValue);
        if (!path || canonicalFileURL(mediaStemURL(*path)) != stemKey || !fileExists(*path))
            return std::nullopt;
        if (mediaAssetKindOfPath(*path) == MediaAssetKind::unsupported)
            continue;
        const QString standardized = standardizedPath(*path);
        if (!seen.contains(standardized)) {
            seen.insert(standardized);
            paths.append(*path);
        }
    }
    QStringList selected = selectedAssetURLs(paths, selection);
    if (selected.isEmpty())
        return std::nullopt;
    return selected;
}

void FilesystemEndpoint::withTemporarilyUnlockedFile(const QString& path, const std::function<void()>& change)
{
    if (!readUserImmutable(path).value_or(false)) {
        change();
        return;
    }
    setUserImmutable(path, false);
    const bool staysUnlocked = isSidecarKind(mediaAssetKindOfPath(path));
    try {
        change();
    } catch (...) {
        if (!staysUnlocked) {
            try {
                setUserImmutable(path, true);
            } catch (...) {
            }
        }
        throw;
    }
    if (!staysUnlocked)
        setUserImmutable(path, true);
}

std::vector<XMPWriteTarget> FilesystemEndpoint::xmpWriteTargets(const QStringList& paths, const QString& defaultSidecar,
                                                                const XMPWritePolicy& policy)
{
    // The item's sidecar is its first XMP file in Finder order; further XMP
    // files of the item take no part.
    const std::optional<QString> sidecar = sidecarURL(paths);
    std::vector<XMPWriteTarget::ItemFile> files;
    for (const QString& path : paths) {
        const MediaAssetKind kind = mediaAssetKindOfPath(path);
        if (kind == MediaAssetKind::xmp && sidecar && path != *sidecar)
            continue;
        // Only a processed file placed embedded asks for its lock.
        const bool asksLock = kind == MediaAssetKind::processed &&
                              policy.placementForExtension(QFileInfo(path).suffix()) == XMPWritePlacement::embedded;
        files.push_back({path, asksLock && readUserImmutable(path).value_or(false)});
    }
    QString itemBasePath = defaultSidecar;
    if (itemBasePath.endsWith(QStringLiteral(".xmp"), Qt::CaseInsensitive))
        itemBasePath.chop(4);
    std::vector<XMPWriteTarget> targets = XMPWriteTarget::choose(files, itemBasePath, policy);
    // A new sidecar keeps the letter case of the default name ("IMG.XMP").
    const QString chosenDefault = standardizedPath(itemBasePath + QStringLiteral(".xmp"));
    for (XMPWriteTarget& target : targets) {
        if (target.path == chosenDefault)
            target.path = standardizedPath(defaultSidecar);
    }
    return targets;
}

bool FilesystemEndpoint::canWriteXMPTargets(const std::vector<XMPWriteTarget>& targets) const
{
    for (const XMPWriteTarget& target : targets) {
        const MediaEndpointCapabilities needed = target.placement == XMPWritePlacement::sidecar
                                                     ? MediaEndpointCapabilities::writeXMPSidecar
                                                     : MediaEndpointCapabilities::writeEmbeddedXMP;
        if (!capabilities_.contains(needed))
            return false;
    }
    return true;
}

void FilesystemEndpoint::writeXMP(const XMPPayloadPatch& patch, const XMPWriteTarget& target) const
{
    std::shared_ptr<XMPMeta> meta;
    if (target.placement == XMPWritePlacement::embedded) {
        meta = XMPMeta::initWithFilePath(target.path);
        if (!meta)
            meta = emptyDocument();
    } else if (fileExists(target.path)) {
        meta = XMPMeta::initWithFilePath(target.path);
        if (!meta)
            throw FilesystemEndpointError(Reason::conflict(tr("Could not read existing XMP sidecar")));
    } else {
        meta = emptyDocument();
    }

    const XMPPayload current = readXMPPayload(*meta);
    const XMPPayloadPatch effective = XMPPayloadPatch::difference(current, applying(current, patch), false);
    if (effective.isEmpty())
        return;

    applyPatch(*meta, effective);
    staleTemporaryCleanup_->sweepFolder(parentPath(target.path));
    try {
        withTemporarilyUnlockedFile(target.path, [&] { meta->write(QUrl::fromLocalFile(target.path)); });
    } catch (...) {
        throwWriteFailure(*this, target, std::current_exception());
    }
}

} // namespace kestrum
