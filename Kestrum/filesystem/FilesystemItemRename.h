#pragma once

#include "Kestrum/endpoint/RenameRequest.h"
#include "Kestrum/filesystem/FilesystemBackupPlan.h"
#include "Kestrum/filesystem/FilesystemNameReservationCoordinator.h"
#include "Kestrum/model/MediaEndpointID.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kestrum {

struct Cullable;
struct MediaEndpointOperationOutput;
struct MediaEndpointOperationResult;

// The rename of one item of a folder endpoint: every file of the item gets
// the new base name together, under the request's collision policy. A
// locked file is unlocked for its move and locked again under its new name
// (sidecars and companions stay unlocked). It completes whole or is undone
// whole: when one file cannot be renamed, the files renamed before take
// their old names back and replaced files are put back.
//
// A short-lived object of the calling thread: the endpoint makes one per
// request and runs it once.
class FilesystemItemRename {
public:
    // What a rename needs from the endpoint of the item.
    struct Services {
        MediaEndpointID endpointID;
        std::shared_ptr<FilesystemNameReservationCoordinator> nameReservations;
        // The item of the given files.
        std::function<Cullable(const QString& baseName, const QStringList& paths)> makeCullable;
    };

    // `paths` are the item's current files: not empty, in one folder.
    FilesystemItemRename(RenameRequest request, QStringList paths, Services services);
    FilesystemItemRename(const FilesystemItemRename&) = delete;
    FilesystemItemRename& operator=(const FilesystemItemRename&) = delete;

    // Renames the item and adds its outcome to `result`: the item succeeded
    // with its outputs and its renamed form, or a warning when it was
    // skipped, or its failure. The name stays reserved until the rename is
    // destroyed. Never throws.
    void run(MediaEndpointOperationResult& result);

    // Where each of `paths` goes under `newBaseName`, in their order.
    static std::vector<FilesystemBackupPlan::Move> plan(const QStringList& paths, const QString& newBaseName,
                                                        WorkflowExtensionCaseOption extensionCase);

private:
    using Move = FilesystemBackupPlan::Move;

    // The steps of run(), in order.
    void reserveName();
    bool settleCollisions(MediaEndpointOperationResult& result);
    std::vector<MediaEndpointOperationOutput> moveFiles();
    void relockMovedFiles() const;
    void commit(std::vector<MediaEndpointOperationOutput> outputs, MediaEndpointOperationResult& result) const;

    // Gives every file moved so far its old name and lock back and puts
    // replaced files back; what it cannot undo is logged.
    void rollback() const;

    QString name() const { return reservation_.baseName; }

    RenameRequest request_;
    QStringList paths_;
    Services services_;

    FilesystemNameReservationCoordinator::Reservation reservation_;
    std::vector<Move> plan_;

    // What rollback() takes back.
    std::optional<FilesystemBackupPlan> backups_;
    std::vector<Move> moved_;
    std::vector<Move> unlocked_;
};

} // namespace kestrum
