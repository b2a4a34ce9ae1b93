#include "Kestrum/filesystem/FilesystemItemCreation.h"

#include "Kestrum/core/EngineLoggers.h"
#include "Kestrum/core/ErrorChain.h"
#include "Kestrum/endpoint/CreateCullableRequest.h"
#include "Kestrum/endpoint/CreateCullableResult.h"
#include "Kestrum/filesystem/CanonicalFileURL.h"
#include "Kestrum/filesystem/DirectoryListing.h"
#include "Kestrum/filesystem/FileNameRules.h"
#include "Kestrum/filesystem/FilesystemConcurrentTransfer.h"
#include "Kestrum/filesystem/FilesystemEndpointError.h"
#include "Kestrum/filesystem/FilesystemFileTransfer.h"
#include "Kestrum/filesystem/FilesystemFinderLabel.h"
#include "Kestrum/filesystem/FilesystemPaths.h"
#include "Kestrum/filesystem/FilesystemResourceSnapshot.h"
#include "Kestrum/model/BaseNameResolution.h"
#include "Kestrum/model/MediaAssetKind.h"
#include "Kestrum/model/MediaAssetSelection.h"
#include "Kestrum/model/PathText.h"
#include "Kestrum/model/XMPWriteTarget.h"
#include "Kestrum/xmp/XMPPayloadPatch.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <filesystem>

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

void addOnce(std::vector<MediaEndpointChangeSignal>& changes, const MediaEndpointChangeSignal& change)
{
    if (std::find(changes.begin(), changes.end(), change) == changes.end())
        changes.push_back(change);
}

// The files of the folder of `basePath` that pair under its name, as
// `selection` chooses them. Throws FilesystemEndpointError.
QStringList itemFilesAtBaseURL(const QString& basePath, const MediaAssetSelection& selection)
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

// The offered files of the request, when they are local siblings of the
// base path, as `selection` chooses them. Throws FilesystemEndpointError.
QStringList offeredItemFiles(const QString& basePath, const std::vector<QUrl>& offered,
                             const MediaAssetSelection& selection)
{
    QStringList offeredPaths;
    for (const QUrl& url : offered) {
        if (!url.isLocalFile())
            throw FilesystemEndpointError(Reason::notFound());
        offeredPaths.append(url.toLocalFile());
    }
    QStringList selected =
        selectedAssetURLs(validatedSiblingURLs(basePath, offeredPaths).value_or(QStringList{}), selection);
    if (selected.isEmpty())
        throw FilesystemEndpointError(Reason::notFound());
    return selected;
}

// The first planned file that a protected source selects.
std::optional<QString> protectedSourceOverlap(const QStringList& plannedPaths,
                                              const std::vector<CreateCullableProtectedSource>& protectedSources)
{
    for (const CreateCullableProtectedSource& source : protectedSources) {
        const std::optional<QString> path = localPathFromReferenceText(source.cullable.rawValue);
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

// The files once each (by their standardized path), sorted.
QStringList uniqueSorted(const QStringList& files)
{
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
    return unique;
}

} // namespace

FilesystemItemCreation::FilesystemItemCreation(const CreateCullableRequest& request, Services services)
    : request_(request), services_(std::move(services))
{
}

void FilesystemItemCreation::run(CreateCullableResult& result)
{
    if (!resolveSources(result))
        return;
    reserveName();
    if (skipsTakenName(result))
        return;
    const QString requestedName = request_.requestedBaseName();
    if (name() != requestedName)
        result.warnings.emplace_back(
            request_.id(), MediaEndpointOperationWarningReason::adjustedNameForCollision(requestedName, name()));
    try {
        perform(result);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        rollback();
        result.failed.push_back({request_.id(), failureReason(error)});
    }
}

bool FilesystemItemCreation::resolveSources(CreateCullableResult& result)
{
    const QString basePath = request_.localBaseURL().toLocalFile();
    try {
        destination_ = FilesystemCreationDestination::resolve(request_, services_.endpointID, services_.rootPaths);
        if (destination_.ensureExists())
            addOnce(result.endpointChangeSignals, MediaEndpointChangeSignal::containersMayHaveChanged());
        if (const auto& offered = request_.localAssetURLs())
            sources_ = offeredItemFiles(basePath, *offered, request_.selection());
        else
            sources_ = itemFilesAtBaseURL(basePath, request_.selection());
    } catch (...) {
        result.failed.push_back({request_.id(), itemFailureReason(std::current_exception())});
        return false;
    }
    return true;
}

void FilesystemItemCreation::reserveName()
{
    const QString& folder = destination_.url;
    const auto planFor = [&](const QString& baseName) {
        return FilesystemCopyPlan::make(sources_, folder, baseName, request_.extensionCase(),
                                        request_.xmpWritePolicy());
    };
    const auto collides = [&](const QString& candidate) { return planFor(candidate).collides(folder, candidate); };

    FilesystemNameReservationCoordinator& coordinator = *services_.nameReservations;
    const QString requestedName = request_.requestedBaseName();
    switch (request_.collisionPolicy()) {
    case NameCollisionPolicy::skip:
    case NameCollisionPolicy::overwrite:
        reservation_ = coordinator.reserve(requestedName, folder, {});
        break;
    case NameCollisionPolicy::appendNumber:
        reservation_ = coordinator.reserveNumbered(requestedName, folder, {}, collides);
        break;
    case NameCollisionPolicy::appendTimestamp:
        reservation_ = coordinator.reserveTimestamped(requestedName, collisionTimestamp(currentRequestTime()), folder,
                                                      {}, collides);
        break;
    }
    plan_ = planFor(name());
    straySidecars_ = plan_.existingStraySidecars(folder, name());
}

bool FilesystemItemCreation::skipsTakenName(CreateCullableResult& result) const
{
    if (request_.collisionPolicy() != NameCollisionPolicy::skip)
        return false;
    std::optional<QString> taken;
    for (const Move& move : plan_.moves) {
        if (move.source != move.destination && entryExists(move.destination)) {
            taken = move.destination;
            break;
        }
    }
    if (!taken && !straySidecars_.isEmpty())
        taken = straySidecars_.first();
    if (!taken)
        return false;
    result.warnings.emplace_back(
        request_.id(), MediaEndpointOperationWarningReason::destinationAlreadyExists(lastPathComponent(*taken)));
    return true;
}

void FilesystemItemCreation::perform(CreateCullableResult& result)
{
    checkProtectedSources();
    if (request_.collisionPolicy() == NameCollisionPolicy::overwrite)
        backUpReplacedFiles();
    const std::vector<MediaResourceSnapshot> sourceSnapshots = describeSources();
    // A move takes the sidecar away before it would be embedded.
    const std::optional<QByteArray> sidecarText = plan_.readSidecarForEmbedding();
    transfer();
    std::vector<MediaEndpointOperationOutput> outputs = labelTransferredFiles(sourceSnapshots);
    plan_.embedXMPSidecar(sidecarText);
    const QStringList metadataFiles = writeMetadata();
    commit(destinations() + metadataFiles, std::move(outputs), result);
}

void FilesystemItemCreation::checkProtectedSources() const
{
    QStringList planned = destinations();
    if (writesMetadata()) {
        for (const XMPWriteTarget& target :
             services_.xmpTargets(destinations(), defaultSidecar(), request_.xmpWritePolicy()))
            planned.append(target.path);
    }
    if (const auto overlap = protectedSourceOverlap(planned, request_.protectedSources()))
        throw FilesystemEndpointError(Reason::conflict(tr("Workflow destination would overwrite its source asset: ") +
                                                       lastPathComponent(*overlap)));
}

void FilesystemItemCreation::backUpReplacedFiles()
{
    std::vector<Move> replaced = plan_.moves;
    for (const QString& stray : std::as_const(straySidecars_))
        replaced.push_back({QString(), stray});
    backups_ = FilesystemBackupPlan::make(replaced, false);
}

std::vector<MediaResourceSnapshot> FilesystemItemCreation::describeSources() const
{
    std::vector<MediaResourceSnapshot> snapshots;
    for (const Move& move : plan_.moves)
        snapshots.push_back({MediaResourceRef{request_.id()}, lastPathComponent(move.source),
                             filesystemLocationSnapshot(services_.endpointID, move.source)});
    return snapshots;
}

void FilesystemItemCreation::transfer()
{
    const CreateCullableSourceFileOperation operation = request_.sourceFileOperation();
    std::vector<Move> pending;
    std::copy_if(plan_.moves.begin(), plan_.moves.end(), std::back_inserter(pending),
                 [](const Move& move) { return move.source != move.destination; });
    if (request_.copiesAssetsConcurrently() && pending.size() >= 2) {
        FilesystemConcurrentTransfer outcome = FilesystemConcurrentTransfer::run(pending, operation);
        transferred_ = std::move(outcome.completed);
        if (outcome.failure)
            throw FilesystemEndpointError(*outcome.failure);
        return;
    }
    for (const Move& move : pending) {
        transferFile(move.source, move.destination, operation);
        transferred_.push_back(move);
    }
}

std::vector<MediaEndpointOperationOutput>
FilesystemItemCreation::labelTransferredFiles(const std::vector<MediaResourceSnapshot>& sources)
{
    std::vector<MediaEndpointOperationOutput> outputs;
    for (size_t index = 0; index < plan_.moves.size(); ++index) {
        const QString& destination = plan_.moves[index].destination;
        if (const auto& label = request_.finderLabel())
            setFileFinderLabel(*label, destination);
        MediaResourceSnapshot created = filesystemAssetSnapshot(services_.endpointID, destination);
        if (request_.sourceFileOperation() == CreateCullableSourceFileOperation::copy)
            outputs.push_back({MediaEndpointOperationOutput::CopiedAsset{sources[index], std::move(created)}});
        else
            outputs.push_back({MediaEndpointOperationOutput::MovedAsset{sources[index], std::move(created)}});
    }
    return outputs;
}

QStringList FilesystemItemCreation::writeMetadata()
{
    if (!writesMetadata())
        return {};
    const std::vector<XMPWriteTarget> targets =
        services_.xmpTargets(destinations(), defaultSidecar(), request_.xmpWritePolicy());
    if (targets.empty())
        throw FilesystemEndpointError(Reason::unsupportedOperation(tr("No writable XMP target was found")));
    if (!services_.canWriteXMP(targets))
        throw FilesystemEndpointError(Reason::unsupportedOperation(tr("Requested XMP write policy is not supported")));
    QStringList written;
    for (const XMPWriteTarget& target : targets) {
        // A new file is the creation's from the start: a write that fails
        // after making it must not leave it behind.
        if (!entryExists(target.path))
            createdSidecars_.append(target.path);
        services_.writeXMP(*request_.metadataPatch(), target);
        written.append(target.path);
    }
    return written;
}

void FilesystemItemCreation::commit(const QStringList& files, std::vector<MediaEndpointOperationOutput> outputs,
                                    CreateCullableResult& result) const
{
    Cullable cullable = services_.makeCullable(name(), uniqueSorted(files));
    const CullableRef createdRef = cullable.ref;
    result.created.push_back({request_.id(), std::move(cullable)});
    for (MediaEndpointOperationOutput& output : outputs)
        result.outputs.push_back(std::move(output));
    const MediaLocationSnapshot location{services_.endpointID, MediaEndpointKind::filesystem, std::nullopt,
                                         resolvedFileURL(destination_.url) + u'/' + name()};
    result.outputs.push_back({MediaEndpointOperationOutput::CreatedCullable{
        result.created.back(), {MediaResourceRef{createdRef}, name(), location}}});

    // Settled: the item stands. Replaced files are deleted only now.
    if (backups_) {
        try {
            backups_->discard();
        } catch (...) {
            qCWarning(lcMediaEndpoint).noquote()
                << "Could not remove the files a creation replaced:" << errorDescription(std::current_exception());
        }
    }
}

void FilesystemItemCreation::rollback()
{
    for (const QString& sidecar : std::as_const(createdSidecars_))
        removeQuietly(sidecar);
    QStringList stranded;
    for (auto it = transferred_.rbegin(); it != transferred_.rend(); ++it) {
        if (request_.sourceFileOperation() == CreateCullableSourceFileOperation::copy) {
            removeQuietly(it->destination);
            continue;
        }
        try {
            moveItemWithoutReplacing(it->destination, it->source);
        } catch (...) {
            stranded.append(it->destination);
            qCCritical(lcMediaEndpoint).noquote() << "Creation rollback could not move" << it->destination << "back to"
                                                  << it->source << ":" << errorDescription(std::current_exception());
        }
    }
    if (backups_) {
        try {
            backups_->restore(stranded);
        } catch (...) {
            qCCritical(lcMediaEndpoint).noquote()
                << "Creation rollback could not restore replaced files:" << errorDescription(std::current_exception());
        }
    }
}

QStringList FilesystemItemCreation::destinations() const
{
    QStringList paths;
    for (const Move& move : plan_.moves)
        paths.append(move.destination);
    return paths;
}

QString FilesystemItemCreation::defaultSidecar() const
{
    const bool uppercase = request_.extensionCase() == WorkflowExtensionCaseOption::uppercase;
    return destination_.url + u'/' + name() + (uppercase ? QStringLiteral(".XMP") : QStringLiteral(".xmp"));
}

bool FilesystemItemCreation::writesMetadata() const
{
    const std::optional<XMPPayloadPatch>& patch = request_.metadataPatch();
    return patch && !patch->isEmpty();
}

} // namespace kestrum
