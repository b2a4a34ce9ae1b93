#include "Kestrum/filesystem/FilesystemItemRename.h"

#include "Kestrum/core/EngineLoggers.h"
#include "Kestrum/core/ErrorChain.h"
#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/endpoint/MediaEndpointOperationResult.h"
#include "Kestrum/filesystem/FileNameRules.h"
#include "Kestrum/filesystem/FilesystemEndpointError.h"
#include "Kestrum/filesystem/FilesystemFileLock.h"
#include "Kestrum/filesystem/FilesystemFileTransfer.h"
#include "Kestrum/filesystem/FilesystemPaths.h"
#include "Kestrum/filesystem/FilesystemResourceSnapshot.h"
#include "Kestrum/model/BaseNameResolution.h"
#include "Kestrum/model/MediaAssetKind.h"

#include <QFile>

#include <algorithm>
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

// Whether the move would replace another file: a destination that is the
// source file under another spelling (a change of letter case on a
// case-insensitive volume) replaces nothing.
bool replacesAnotherFile(const Move& move)
{
    return move.source != move.destination && !isSameFile(move.source, move.destination) &&
           entryExists(move.destination);
}

bool collides(const QString& candidate, const QStringList& paths, WorkflowExtensionCaseOption extensionCase)
{
    const std::vector<Move> moves = FilesystemItemRename::plan(paths, candidate, extensionCase);
    return std::any_of(moves.begin(), moves.end(), replacesAnotherFile);
}

// Moves one file of a rename. A destination that is the source file under
// another spelling is renamed in place; anything else never replaces a file.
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

bool isNonSidecarFile(const QString& path)
{
    return !isSidecarKind(mediaAssetKindOfPath(path));
}

} // namespace

FilesystemItemRename::FilesystemItemRename(RenameRequest request, QStringList paths, Services services)
    : request_(std::move(request)), paths_(std::move(paths)), services_(std::move(services))
{
}

std::vector<FilesystemBackupPlan::Move> FilesystemItemRename::plan(const QStringList& paths, const QString& newBaseName,
                                                                   WorkflowExtensionCaseOption extensionCase)
{
    std::vector<Move> moves;
    moves.reserve(size_t(paths.size()));
    for (const QString& path : paths)
        moves.push_back(
            {path, parentPath(path) + u'/' + renamedFileName(lastPathComponent(path), newBaseName, extensionCase)});
    return moves;
}

void FilesystemItemRename::run(MediaEndpointOperationResult& result)
{
    reserveName();
    if (!settleCollisions(result))
        return;
    std::vector<MediaEndpointOperationOutput> outputs;
    try {
        outputs = moveFiles();
        relockMovedFiles();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        rollback();
        result.failed.push_back({request_.ref, failureReason(error)});
        return;
    }
    commit(std::move(outputs), result);
}

void FilesystemItemRename::reserveName()
{
    const QString folder = parentPath(paths_.first());
    const std::vector<FilesystemReservationName> own = ownNames(paths_);
    const auto taken = [&](const QString& candidate) { return collides(candidate, paths_, request_.extensionCase); };
    FilesystemNameReservationCoordinator& coordinator = *services_.nameReservations;
    switch (request_.collisionPolicy) {
    case NameCollisionPolicy::skip:
    case NameCollisionPolicy::overwrite:
        reservation_ = coordinator.reserve(request_.newName, folder, own);
        break;
    case NameCollisionPolicy::appendNumber:
        reservation_ = coordinator.reserveNumbered(request_.newName, folder, own, taken);
        break;
    case NameCollisionPolicy::appendTimestamp:
        reservation_ = coordinator.reserveTimestamped(request_.newName, collisionTimestamp(currentRequestTime()),
                                                      folder, own, taken);
        break;
    }
    plan_ = plan(paths_, name(), request_.extensionCase);
}

// Whether the rename goes on: a skipped item ends with a warning, an
// overwrite whose replaced files cannot be moved aside with its failure.
bool FilesystemItemRename::settleCollisions(MediaEndpointOperationResult& result)
{
    switch (request_.collisionPolicy) {
    case NameCollisionPolicy::skip:
        if (const auto taken = std::find_if(plan_.begin(), plan_.end(), replacesAnotherFile); taken != plan_.end()) {
            result.warnings.emplace_back(request_.ref, MediaEndpointOperationWarningReason::destinationAlreadyExists(
                                                           lastPathComponent(taken->destination)));
            return false;
        }
        break;
    case NameCollisionPolicy::overwrite:
        try {
            backups_ = FilesystemBackupPlan::make(plan_, true);
        } catch (...) {
            result.failed.push_back({request_.ref, failureReason(std::current_exception())});
            return false;
        }
        break;
    case NameCollisionPolicy::appendNumber:
    case NameCollisionPolicy::appendTimestamp:
        if (name() != request_.newName)
            result.warnings.emplace_back(
                request_.ref, MediaEndpointOperationWarningReason::adjustedNameForCollision(request_.newName, name()));
        break;
    }
    return true;
}

std::vector<MediaEndpointOperationOutput> FilesystemItemRename::moveFiles()
{
    std::vector<MediaEndpointOperationOutput> outputs;
    for (const Move& move : plan_) {
        if (move.source == move.destination)
            continue;
        if (readUserImmutable(move.source).value_or(false)) {
            setUserImmutable(move.source, false);
            unlocked_.push_back(move);
        }
        // The source is described while it still exists.
        MediaResourceSnapshot source = filesystemAssetSnapshot(services_.endpointID, move.source);
        moveRenamedFile(move);
        moved_.push_back(move);
        outputs.push_back({MediaEndpointOperationOutput::RenamedAsset{
            std::move(source), filesystemAssetSnapshot(services_.endpointID, move.destination)}});
    }
    return outputs;
}

void FilesystemItemRename::relockMovedFiles() const
{
    for (const Move& move : unlocked_) {
        if (isNonSidecarFile(move.source))
            setUserImmutable(move.destination, true);
    }
}

void FilesystemItemRename::commit(std::vector<MediaEndpointOperationOutput> outputs,
                                  MediaEndpointOperationResult& result) const
{
    QStringList destinations;
    for (const Move& move : plan_)
        destinations.append(move.destination);
    result.succeeded.push_back(request_.ref);
    for (MediaEndpointOperationOutput& output : outputs)
        result.outputs.push_back(std::move(output));
    result.cullableChanges.push_back({request_.ref, services_.makeCullable(name(), destinations)});

    // The replaced files are deleted only now that the rename stands; a
    // failure here leaves them in their hidden folder and costs nothing else.
    if (backups_) {
        try {
            backups_->discard();
        } catch (...) {
            qCWarning(lcMediaEndpoint).noquote()
                << "Could not remove the files a rename replaced:" << errorDescription(std::current_exception());
        }
    }
}

void FilesystemItemRename::rollback() const
{
    for (const Move& move : unlocked_) {
        try {
            setUserImmutable(move.destination, false);
        } catch (...) {
        }
    }
    // A file that cannot take its old name back keeps the new one.
    QStringList stranded;
    for (auto it = moved_.rbegin(); it != moved_.rend(); ++it) {
        try {
            moveRenamedFile({it->destination, it->source});
        } catch (...) {
            stranded.append(it->destination);
            qCCritical(lcMediaEndpoint).noquote() << "Rename rollback could not move" << it->destination << "back to"
                                                  << it->source << ":" << errorDescription(std::current_exception());
        }
    }
    for (const Move& move : unlocked_) {
        if (!isNonSidecarFile(move.source))
            continue;
        try {
            setUserImmutable(move.source, true);
        } catch (...) {
        }
    }
    if (backups_) {
        try {
            backups_->restore(stranded);
        } catch (...) {
            qCCritical(lcMediaEndpoint).noquote()
                << "Rename rollback could not restore replaced files:" << errorDescription(std::current_exception());
        }
    }
}

} // namespace kestrum
