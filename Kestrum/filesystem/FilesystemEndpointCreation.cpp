// Creating items from local files by copy or move: destination, sources,
// collision policy, overwrite backups, transfers, labels, XMP and rollback.

#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "Kestrum/model/PathText.h"

#include "Kestrum/core/EngineLoggers.h"
#include "Kestrum/core/ErrorChain.h"
#include "Kestrum/endpoint/CreateCullableRequest.h"
#include "Kestrum/endpoint/CreateCullableResult.h"
#include "Kestrum/filesystem/CanonicalFileURL.h"
#include "Kestrum/filesystem/DirectoryListing.h"
#include "Kestrum/filesystem/FileNameRules.h"
#include "Kestrum/filesystem/FilesystemAssetURLIndex.h"
#include "Kestrum/filesystem/FilesystemCopyPlan.h"
#include "Kestrum/filesystem/FilesystemEndpointError.h"
#include "Kestrum/filesystem/FilesystemFileTransfer.h"
#include "Kestrum/filesystem/FilesystemNameReservationCoordinator.h"
#include "Kestrum/filesystem/FilesystemPaths.h"
#include "Kestrum/filesystem/RootAccessScope.h"
#include "Kestrum/model/MediaAssetKind.h"
#include "Kestrum/model/MediaAssetSelection.h"
#include "Kestrum/model/MediaResourceSnapshot.h"
#include "Kestrum/model/ScopedURL.h"
#include "Kestrum/model/WorkflowExtensionCaseOption.h"
#include "Kestrum/model/XMPWriteTarget.h"
#include "Kestrum/xmp/XMPPayloadPatch.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

namespace kestrum {

namespace {

using Reason = MediaEndpointOperationFailureReason;
using Move = FilesystemBackupPlan::Move;

using filesystemEndpointText::tr;

void removeQuietly(const QString& path)
{
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(QFile::encodeName(path).toStdString()), ignored);
}

} // namespace

CreateCullableResult FilesystemEndpoint::createCullables(const std::vector<CreateCullableRequest>& requests,
                                                         std::stop_token)
{
    const RootAccessScope access(accessibleRootURLs());
    CreateCullableResult result = processCreateRequests(requests);
    indexCreatedCullables(result.created);
    return result;
}

CreateCullableResult FilesystemEndpoint::processCreateRequests(const std::vector<CreateCullableRequest>& requests) const
{
    CreateCullableResult result;
    for (const CreateCullableRequest& request : requests)
        createItem(request, result);
    return result;
}

FilesystemEndpoint::ResolvedDestinationDirectory
FilesystemEndpoint::resolveDestinationDirectory(const CreateCullableRequest& request) const
{
    if (const auto& destination = request.destination()) {
        if (destination->endpointID != id_)
            throw FilesystemEndpointError(Reason::wrongEndpoint());
        const std::optional<QString> path = fileURLForRawValue(destination->rawValue);
        if (!path)
            throw FilesystemEndpointError(Reason::notFound());
        if (!isInsideRoots(*path))
            throw FilesystemEndpointError(
                Reason::conflict(tr("Destination is outside the configured filesystem roots")));
        return {*path, true};
    }
    if (rootUrls_.size() != 1)
        throw FilesystemEndpointError(
            Reason::conflict(tr("A single filesystem root is required when no destination is provided")));
    return {rootUrls_.front()->url().toLocalFile(), false};
}

bool FilesystemEndpoint::ensureDestinationDirectory(const QString& path, bool createIfMissing)
{
    const QFileInfo info(path);
    if (info.exists()) {
        if (info.isDir())
            return false;
        throw FilesystemEndpointError(Reason::conflict(tr("Destination is not a folder: ") + info.fileName()));
    }
    if (!createIfMissing)
        throw FilesystemEndpointError(Reason::notFound());
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(path).toStdString()));
    return true;
}

bool FilesystemEndpoint::isInsideRoots(const QString& path) const
{
    const QString canonical = canonicalFileURL(path);
    return std::any_of(rootUrls_.begin(), rootUrls_.end(), [&](const std::shared_ptr<const ScopedURL>& root) {
        return isWithinDirectory(canonical, canonicalFileURL(root->url().toLocalFile()));
    });
}

QStringList FilesystemEndpoint::itemFilesAtBaseURL(const QString& basePath, const MediaAssetSelection& selection)
{
    std::vector<DirectoryEntry> entries;
    try {
        entries = listDirectory(parentPath(basePath));
    } catch (...) {
        throw FilesystemEndpointError(failureReason(std::current_exception()));
    }
    const QString baseName = lastPathComponent(basePath);
    QStringList kept;
    for (const DirectoryEntry& entry : entries) {
        const MediaAssetKind kind = mediaAssetKindOfPath(entry.name);
        if (kind == MediaAssetKind::unsupported || kind == MediaAssetKind::thumbnail)
            continue;
        if (lastPathComponent(mediaStemURL(entry.path)) == baseName)
            kept.append(entry.path);
    }
    QStringList selected = selectedAssetURLs(kept, selection);
    if (selected.isEmpty())
        throw FilesystemEndpointError(Reason::notFound());
    return selected;
}

std::optional<QString>
FilesystemEndpoint::protectedSourceOverlap(const QStringList& plannedPaths,
                                           const std::vector<CreateCullableProtectedSource>& protectedSources)
{
    for (const CreateCullableProtectedSource& source : protectedSources) {
        const std::optional<QString> path = fileURLForRawValue(source.cullable.rawValue);
        if (!path)
            continue;
        const QString protectedPath = canonicalFileURL(*path);
        for (const QString& planned : plannedPaths) {
            const QString extension = QFileInfo(planned).suffix();
            if (!source.selection.selects(mediaAssetKindOfPath(planned),
                                          extension.isEmpty() ? std::nullopt : std::optional<QString>(extension)))
                continue;
            if (canonicalFileURL(mediaStemURL(planned)) == protectedPath)
                return planned;
        }
    }
    return std::nullopt;
}

void FilesystemEndpoint::transferFile(const QString& source, const QString& destination,
                                      CreateCullableSourceFileOperation operation)
{
    if (operation == CreateCullableSourceFileOperation::move)
        moveItemWithoutReplacing(source, destination);
    else
        copyFileWithoutReplacing(source, destination);
}

FilesystemEndpoint::ConcurrentTransferOutcome
FilesystemEndpoint::transferConcurrently(const std::vector<Move>& moves, CreateCullableSourceFileOperation operation)
{
    std::mutex mutex;
    std::vector<bool> completed(moves.size(), false); // guarded by mutex
    std::map<size_t, Reason> failuresByIndex;         // guarded by mutex
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t index = next++; index < moves.size(); index = next++) {
            try {
                transferFile(moves[index].source, moves[index].destination, operation);
                const std::lock_guard lock(mutex);
                completed[index] = true;
            } catch (...) {
                Reason reason = failureReason(std::current_exception());
                const std::lock_guard lock(mutex);
                failuresByIndex.emplace(index, std::move(reason));
            }
        }
    };
    const size_t threadCount = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
    {
        std::vector<std::jthread> threads;
        for (size_t i = 0; i < std::min(threadCount, moves.size()); ++i)
            threads.emplace_back(work);
    }
    ConcurrentTransferOutcome outcome;
    for (size_t index = 0; index < moves.size(); ++index) {
        if (completed[index])
            outcome.completed.push_back(moves[index]);
    }
    if (!failuresByIndex.empty())
        outcome.failure = failuresByIndex.begin()->second;
    return outcome;
}

void FilesystemEndpoint::createItem(const CreateCullableRequest& request, CreateCullableResult& result) const
{
    const CreateCullableRequestID& requestID = request.id();
    const QString basePath = request.localBaseURL().toLocalFile();

    ResolvedDestinationDirectory destination;
    QStringList sources;
    try {
        destination = resolveDestinationDirectory(request);
        if (ensureDestinationDirectory(destination.url, destination.createIfMissing)) {
            const bool signalled =
                std::any_of(result.endpointChangeSignals.begin(), result.endpointChangeSignals.end(),
                            [](const MediaEndpointChangeSignal& signal) {
                                return signal == MediaEndpointChangeSignal::containersMayHaveChanged();
                            });
            if (!signalled)
                result.endpointChangeSignals.push_back(MediaEndpointChangeSignal::containersMayHaveChanged());
        }
        if (const auto& offered = request.localAssetURLs()) {
            QStringList offeredPaths;
            for (const QUrl& url : *offered) {
                if (!url.isLocalFile())
                    throw FilesystemEndpointError(Reason::notFound());
                offeredPaths.append(url.toLocalFile());
            }
            sources = selectedAssetURLs(validatedSiblingURLs(basePath, offeredPaths).value_or(QStringList{}),
                                        request.selection());
            if (sources.isEmpty())
                throw FilesystemEndpointError(Reason::notFound());
        } else {
            sources = itemFilesAtBaseURL(basePath, request.selection());
        }
    } catch (...) {
        result.failed.push_back({requestID, itemFailureReason(std::current_exception())});
        return;
    }

    const QString folder = destination.url;
    const WorkflowExtensionCaseOption extensionCase = request.extensionCase();
    const XMPWritePolicy& policy = request.xmpWritePolicy();
    const auto planFor = [&](const QString& baseName) {
        return FilesystemCopyPlan::make(sources, folder, baseName, extensionCase, policy);
    };
    const auto collides = [&](const QString& candidate) { return planFor(candidate).collides(folder, candidate); };

    // The name is held from here to the end of the request, whatever happens.
    auto& coordinator = *services_.nameReservations;
    const QString requestedName = request.requestedBaseName();
    FilesystemNameReservationCoordinator::Reservation reservation;
    switch (request.collisionPolicy()) {
    case NameCollisionPolicy::skip:
    case NameCollisionPolicy::overwrite:
        reservation = coordinator.reserve(requestedName, folder, {});
        break;
    case NameCollisionPolicy::appendNumber:
        reservation = coordinator.reserveNumbered(requestedName, folder, {}, collides);
        break;
    case NameCollisionPolicy::appendTimestamp:
        reservation = coordinator.reserveTimestamped(requestedName, collisionTimestamp(), folder, {}, collides);
        break;
    }
    const QString name = reservation.baseName;
    const FilesystemCopyPlan plan = planFor(name);
    const QStringList straySidecars = plan.existingStraySidecars(folder, name);

    if (request.collisionPolicy() == NameCollisionPolicy::skip) {
        std::optional<QString> taken;
        for (const Move& move : plan.moves) {
            if (move.source != move.destination && entryExists(move.destination)) {
                taken = move.destination;
                break;
            }
        }
        if (!taken && !straySidecars.isEmpty())
            taken = straySidecars.first();
        if (taken) {
            result.warnings.emplace_back(
                requestID, MediaEndpointOperationWarningReason::destinationAlreadyExists(lastPathComponent(*taken)));
            return;
        }
    }
    if (name != requestedName)
        result.warnings.emplace_back(
            requestID, MediaEndpointOperationWarningReason::adjustedNameForCollision(requestedName, name));

    QStringList destinations;
    for (const Move& move : plan.moves)
        destinations.append(move.destination);
    const std::optional<XMPPayloadPatch>& patch = request.metadataPatch();
    const bool writesMetadata = patch && !patch->isEmpty();
    const QString defaultSidecar =
        folder + u'/' + name +
        (extensionCase == WorkflowExtensionCaseOption::uppercase ? QStringLiteral(".XMP") : QStringLiteral(".xmp"));

    std::vector<Move> transferred;
    QStringList createdSidecars;
    std::optional<BackupPlan> backups;
    const CreateCullableSourceFileOperation operation = request.sourceFileOperation();
    try {
        QStringList planned = destinations;
        if (writesMetadata) {
            for (const XMPWriteTarget& target : xmpWriteTargets(destinations, defaultSidecar, policy))
                planned.append(target.path);
        }
        if (const auto overlap = protectedSourceOverlap(planned, request.protectedSources()))
            throw FilesystemEndpointError(Reason::conflict(
                tr("Workflow destination would overwrite its source asset: ") + lastPathComponent(*overlap)));

        if (request.collisionPolicy() == NameCollisionPolicy::overwrite) {
            std::vector<Move> replaced = plan.moves;
            for (const QString& stray : straySidecars)
                replaced.push_back({QString(), stray});
            backups = makeBackupPlan(replaced, false);
        }

        std::vector<MediaResourceSnapshot> sourceSnapshots;
        for (const Move& move : plan.moves)
            sourceSnapshots.push_back({MediaResourceRef{requestID}, lastPathComponent(move.source),
                                       MediaLocationSnapshot{id_, kind(), std::nullopt, resolvedFileURL(move.source)}});
        // A move takes the sidecar away before it would be embedded.
        const std::optional<QByteArray> sidecarText = plan.readSidecarForEmbedding();

        std::vector<Move> pending;
        for (const Move& move : plan.moves) {
            if (move.source != move.destination)
                pending.push_back(move);
        }
        if (request.copiesAssetsConcurrently() && pending.size() >= 2) {
            ConcurrentTransferOutcome outcome = transferConcurrently(pending, operation);
            transferred = std::move(outcome.completed);
            if (outcome.failure)
                throw FilesystemEndpointError(*outcome.failure);
        } else {
            for (const Move& move : pending) {
                transferFile(move.source, move.destination, operation);
                transferred.push_back(move);
            }
        }

        std::vector<MediaEndpointOperationOutput> outputs;
        for (size_t index = 0; index < plan.moves.size(); ++index) {
            const Move& move = plan.moves[index];
            if (const auto& label = request.finderLabel())
                setFinderLabelNumber(*label, move.destination);
            if (operation == CreateCullableSourceFileOperation::copy)
                outputs.push_back({MediaEndpointOperationOutput::CopiedAsset{sourceSnapshots[index],
                                                                             assetSnapshot(move.destination)}});
            else
                outputs.push_back({MediaEndpointOperationOutput::MovedAsset{sourceSnapshots[index],
                                                                            assetSnapshot(move.destination)}});
        }

        plan.embedXMPSidecar(sidecarText);

        QStringList files = destinations;
        if (writesMetadata) {
            const std::vector<XMPWriteTarget> targets = xmpWriteTargets(destinations, defaultSidecar, policy);
            if (targets.empty())
                throw FilesystemEndpointError(Reason::unsupportedOperation(tr("No writable XMP target was found")));
            if (!canWriteXMPTargets(targets))
                throw FilesystemEndpointError(
                    Reason::unsupportedOperation(tr("Requested XMP write policy is not supported")));
            for (const XMPWriteTarget& target : targets) {
                const bool isNew = !entryExists(target.path);
                writeXMP(*patch, target);
                if (isNew && entryExists(target.path))
                    createdSidecars.append(target.path);
                files.append(target.path);
            }
        }

        QStringList unique;
        QSet<QString> seen;
        for (const QString& file : files) {
            const QString standardized = standardizedPath(file);
            if (!seen.contains(standardized)) {
                seen.insert(standardized);
                unique.append(file);
            }
        }
        std::sort(unique.begin(), unique.end());
        Cullable cullable = makeCullable(name, unique);

        // Settled: the item stands. Replaced files are deleted only now.
        const CullableRef createdRef = cullable.ref;
        result.created.push_back({requestID, std::move(cullable)});
        for (MediaEndpointOperationOutput& output : outputs)
            result.outputs.push_back(std::move(output));
        result.outputs.push_back({MediaEndpointOperationOutput::CreatedCullable{
            result.created.back(),
            {MediaResourceRef{createdRef}, name,
             MediaLocationSnapshot{id_, kind(), std::nullopt, resolvedFileURL(folder) + u'/' + name}}}});
        if (backups) {
            try {
                backups->discard();
            } catch (...) {
                qCWarning(lcMediaEndpoint).noquote()
                    << "Could not remove the files a creation replaced:" << errorDescription(std::current_exception());
            }
        }
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        for (const QString& sidecar : createdSidecars)
            removeQuietly(sidecar);
        // A moved file that cannot go home stays where it is: the only copy.
        QStringList stranded;
        for (auto it = transferred.rbegin(); it != transferred.rend(); ++it) {
            if (operation == CreateCullableSourceFileOperation::copy) {
                removeQuietly(it->destination);
            } else {
                try {
                    moveItemWithoutReplacing(it->destination, it->source);
                } catch (...) {
                    stranded.append(it->destination);
                    qCCritical(lcMediaEndpoint).noquote()
                        << "Creation rollback could not move" << it->destination << "back to" << it->source << ":"
                        << errorDescription(std::current_exception());
                }
            }
        }
        if (backups) {
            try {
                backups->restore(stranded);
            } catch (...) {
                qCCritical(lcMediaEndpoint).noquote() << "Creation rollback could not restore replaced files:"
                                                      << errorDescription(std::current_exception());
            }
        }
        result.failed.push_back({requestID, failureReason(error)});
    }
}

void FilesystemEndpoint::indexCreatedCullables(const std::vector<CreatedCullable>& created) const
{
    for (const CreatedCullable& item : created) {
        QStringList paths;
        for (const MediaAsset& asset : item.cullable.assets) {
            if (const auto path = fileURLForRawValue(asset.ref.rawValue))
                paths.append(*path);
        }
        if (paths.isEmpty())
            continue;
        const QString folder = parentPath(paths.first());
        const QString rawValue = item.cullable.ref.rawValue;
        if (!assetURLIndex_->urls(rawValue) && !assetURLIndex_->containsIndexedCreationDirectory(folder)) {
            std::vector<DirectoryEntry> entries;
            try {
                entries = listDirectory(folder);
            } catch (...) {
                continue;
            }
            QStringList listed;
            for (const DirectoryEntry& entry : entries) {
                const MediaAssetKind kind = mediaAssetKindOfPath(entry.name);
                if (!entry.isDirectory && kind != MediaAssetKind::unsupported && kind != MediaAssetKind::thumbnail)
                    listed.append(entry.path);
            }
            std::vector<CullableRef> refs;
            FilesystemAssetURLIndex::URLsByRef groups;
            QStringList stems;
            for (const QString& path : listed) {
                const QString stem = mediaStemURL(path);
                if (!stems.contains(stem))
                    stems.append(stem);
            }
            for (const QString& stem : stems) {
                const CullableRef ref{id_, fileURLText(stem)};
                QStringList group;
                for (const QString& path : listed) {
                    if (mediaStemURL(path) == stem)
                        group.append(path);
                }
                refs.push_back(ref);
                groups[ref] = group;
            }
            assetURLIndex_->refresh(refs, groups);
            assetURLIndex_->insertIndexedCreationDirectory(folder);
        }
        if (assetURLIndex_->urls(rawValue))
            assetURLIndex_->appendAssetURLs(paths, rawValue);
        else
            assetURLIndex_->refresh({item.cullable.ref}, {{item.cullable.ref, paths}});
    }
}

} // namespace kestrum
