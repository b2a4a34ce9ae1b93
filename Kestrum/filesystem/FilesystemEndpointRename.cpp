// Renaming items: all files of an item get the new base name together,
// under the request's collision policy, and a failing item is rolled back.

#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "Kestrum/model/PathText.h"

#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/endpoint/MediaEndpointOperationResult.h"
#include "Kestrum/endpoint/RenameRequest.h"
#include "Kestrum/model/MediaResourceSnapshot.h"

#include "Kestrum/core/EngineLoggers.h"
#include "Kestrum/core/ErrorChain.h"
#include "Kestrum/filesystem/CanonicalFileURL.h"
#include "Kestrum/filesystem/FileNameRules.h"
#include "Kestrum/filesystem/FilesystemEndpointError.h"
#include "Kestrum/filesystem/FilesystemFileLock.h"
#include "Kestrum/filesystem/FilesystemFileTransfer.h"
#include "Kestrum/filesystem/FilesystemNameReservationCoordinator.h"
#include "Kestrum/filesystem/FilesystemPaths.h"
#include "Kestrum/model/BaseNameResolution.h"
#include "Kestrum/model/MediaAssetKind.h"
#include "Kestrum/model/MediaAssetSelection.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace kestrum {

namespace {

using Reason = MediaEndpointOperationFailureReason;
using Move = FilesystemBackupPlan::Move;

// The names the item's files hold now, one per stem.
std::vector<FilesystemReservationName> ownNames(const QStringList& paths)
{
    std::vector<FilesystemReservationName> names;
    for (const QString& path : paths) {
        const QString stem = mediaStemURL(path);
        FilesystemReservationName name{parentPath(stem), lastPathComponent(stem)};
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    }
    return names;
}

// Moves one file of a rename. A destination that is the source file under
// another spelling (a change of letter case on a case-insensitive volume)
// is renamed in place; anything else never replaces a file.
void moveRenamedFile(const Move& move)
{
    if (isSameFile(move.source, move.destination)) {
        if (std::rename(QFile::encodeName(move.source).constData(), QFile::encodeName(move.destination).constData()) !=
            0)
            throw std::system_error(errno, std::generic_category(),
                                    "Could not rename '" + move.source.toStdString() + "'");
        return;
    }
    moveItemWithoutReplacing(move.source, move.destination);
}

} // namespace

QString FilesystemEndpoint::collisionTimestamp()
{
    return kestrum::collisionTimestamp(currentRequestTime());
}

std::optional<FilesystemEndpoint::BackupPlan>
FilesystemEndpoint::makeBackupPlan(const std::vector<BackupPlan::Move>& moves, bool skipsSameFile)
{
    return BackupPlan::make(moves, skipsSameFile);
}

bool FilesystemEndpoint::isSameFile(const QString& first, const QString& second)
{
    return kestrum::isSameFile(first, second);
}

std::vector<FilesystemBackupPlan::Move> FilesystemEndpoint::renamePlan(const QStringList& paths,
                                                                       const QString& newBaseName,
                                                                       WorkflowExtensionCaseOption extensionCase)
{
    std::vector<Move> plan;
    plan.reserve(size_t(paths.size()));
    for (const QString& path : paths)
        plan.push_back(
            {path, parentPath(path) + u'/' + renamedFileName(lastPathComponent(path), newBaseName, extensionCase)});
    return plan;
}

bool FilesystemEndpoint::renameCollides(const QString& candidate, const QStringList& paths,
                                        WorkflowExtensionCaseOption extensionCase)
{
    for (const Move& move : renamePlan(paths, candidate, extensionCase)) {
        if (move.source != move.destination && !isSameFile(move.source, move.destination) &&
            entryExists(move.destination))
            return true;
    }
    return false;
}

MediaResourceSnapshot FilesystemEndpoint::assetSnapshot(const QString& path) const
{
    return {MediaResourceRef{assetRef(path)}, lastPathComponent(path),
            MediaLocationSnapshot{id_, kind(), std::nullopt, resolvedFileURL(path)}};
}

MediaEndpointOperationResult FilesystemEndpoint::rename(const std::vector<RenameRequest>& requests) const
{
    if (!capabilities_.contains(MediaEndpointCapabilities::rename)) {
        std::vector<CullableRef> refs;
        for (const RenameRequest& request : requests)
            refs.push_back(request.ref);
        return MediaEndpointOperationResult::failingAll(refs, Reason::unsupportedOperation(QCoreApplication::translate(
                                                                  "FilesystemEndpoint", "Rename is not supported")));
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
        const auto found = resolved.find(request.ref);
        if (found != resolved.end())
            paths = found->second;
    } catch (...) {
        fail(itemFailureReason(std::current_exception()));
        return;
    }
    if (paths.isEmpty()) {
        fail(Reason::notFound());
        return;
    }

    const QString folder = parentPath(paths.first());
    const std::vector<FilesystemReservationName> own = ownNames(paths);
    const auto collides = [&](const QString& candidate) {
        return renameCollides(candidate, paths, request.extensionCase);
    };
    auto& coordinator = *services_.nameReservations;

    // The reservation is held until the end of the item, whatever happens.
    FilesystemNameReservationCoordinator::Reservation reservation;
    switch (request.collisionPolicy) {
    case NameCollisionPolicy::skip:
    case NameCollisionPolicy::overwrite:
        reservation = coordinator.reserve(request.newName, folder, own);
        break;
    case NameCollisionPolicy::appendNumber:
        reservation = coordinator.reserveNumbered(request.newName, folder, own, collides);
        break;
    case NameCollisionPolicy::appendTimestamp:
        reservation = coordinator.reserveTimestamped(request.newName, collisionTimestamp(), folder, own, collides);
        break;
    }
    const QString& name = reservation.baseName;
    const std::vector<Move> plan = renamePlan(paths, name, request.extensionCase);

    std::optional<BackupPlan> backups;
    switch (request.collisionPolicy) {
    case NameCollisionPolicy::skip:
        for (const Move& move : plan) {
            if (move.source != move.destination && !isSameFile(move.source, move.destination) &&
                entryExists(move.destination)) {
                result.warnings.emplace_back(request.ref, MediaEndpointOperationWarningReason::destinationAlreadyExists(
                                                              lastPathComponent(move.destination)));
                return;
            }
        }
        break;
    case NameCollisionPolicy::overwrite:
        try {
            backups = makeBackupPlan(plan, true);
        } catch (...) {
            fail(failureReason(std::current_exception()));
            return;
        }
        break;
    case NameCollisionPolicy::appendNumber:
    case NameCollisionPolicy::appendTimestamp:
        if (name != request.newName)
            result.warnings.emplace_back(
                request.ref, MediaEndpointOperationWarningReason::adjustedNameForCollision(request.newName, name));
        break;
    }

    std::vector<Move> moved;
    std::vector<Move> unlocked;
    std::vector<MediaEndpointOperationOutput> outputs;
    try {
        for (const Move& move : plan) {
            if (move.source == move.destination)
                continue;
            if (readUserImmutable(move.source).value_or(false)) {
                setUserImmutable(move.source, false);
                unlocked.push_back(move);
            }
            // The source is described while it still exists.
            MediaResourceSnapshot source = assetSnapshot(move.source);
            moveRenamedFile(move);
            moved.push_back(move);
            outputs.push_back(
                {MediaEndpointOperationOutput::RenamedAsset{std::move(source), assetSnapshot(move.destination)}});
        }
        for (const Move& move : unlocked) {
            if (!isSidecarKind(mediaAssetKindOfPath(move.source)))
                setUserImmutable(move.destination, true);
        }
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        for (const Move& move : unlocked) {
            try {
                setUserImmutable(move.destination, false);
            } catch (...) {
            }
        }
        // A file that cannot take its old name back keeps the new one.
        QStringList stranded;
        for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
            try {
                moveRenamedFile({it->destination, it->source});
            } catch (...) {
                stranded.append(it->destination);
                qCCritical(lcMediaEndpoint).noquote()
                    << "Rename rollback could not move" << it->destination << "back to" << it->source << ":"
                    << errorDescription(std::current_exception());
            }
        }
        for (const Move& move : unlocked) {
            if (isSidecarKind(mediaAssetKindOfPath(move.source)))
                continue;
            try {
                setUserImmutable(move.source, true);
            } catch (...) {
            }
        }
        if (backups) {
            try {
                backups->restore(stranded);
            } catch (...) {
                qCCritical(lcMediaEndpoint).noquote() << "Rename rollback could not restore replaced files:"
                                                      << errorDescription(std::current_exception());
            }
        }
        fail(failureReason(error));
        return;
    }

    QStringList destinations;
    for (const Move& move : plan)
        destinations.append(move.destination);
    result.succeeded.push_back(request.ref);
    for (MediaEndpointOperationOutput& output : outputs)
        result.outputs.push_back(std::move(output));
    result.cullableChanges.push_back({request.ref, makeCullable(name, destinations)});

    // The replaced files are deleted only now that the rename stands; a
    // failure here leaves them in their hidden folder and costs nothing else.
    if (backups) {
        try {
            backups->discard();
        } catch (...) {
            qCWarning(lcMediaEndpoint).noquote()
                << "Could not remove the files a rename replaced:" << errorDescription(std::current_exception());
        }
    }
}

} // namespace kestrum
