#pragma once

#include "Kestrum/filesystem/FilesystemBackupPlan.h"
#include "Kestrum/filesystem/FilesystemCopyPlan.h"
#include "Kestrum/filesystem/FilesystemCreationDestination.h"
#include "Kestrum/filesystem/FilesystemNameReservationCoordinator.h"
#include "Kestrum/model/MediaEndpointID.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kestrum {

class CreateCullableRequest;
struct CreateCullableResult;
struct Cullable;
struct MediaEndpointOperationOutput;
struct MediaResourceSnapshot;
struct XMPPayloadPatch;
struct XMPWritePolicy;
struct XMPWriteTarget;

// The creation of one item on a folder endpoint from local files, by copy or
// move: it resolves the destination folder and the source files, reserves
// the item's name under the request's collision policy, moves the files it
// would replace aside, transfers the files, labels them, embeds the XMP
// sidecar and writes the request's metadata. It completes whole or is
// undone whole: after a failed step rollback() takes back every step done
// before it and the destination is left as it was.
//
// A short-lived object of the calling thread: the endpoint makes one per
// request and runs it once.
class FilesystemItemCreation {
public:
    // What a creation needs from the endpoint it creates the item on.
    struct Services {
        MediaEndpointID endpointID;
        QStringList rootPaths; // the endpoint's roots, in order
        std::shared_ptr<FilesystemNameReservationCoordinator> nameReservations;
        // The files of an item that take XMP under `policy`; a new sidecar
        // is `defaultSidecar`.
        std::function<std::vector<XMPWriteTarget>(const QStringList& paths, const QString& defaultSidecar,
                                                  const XMPWritePolicy& policy)>
            xmpTargets;
        // Whether the endpoint may write XMP to every target.
        std::function<bool(const std::vector<XMPWriteTarget>& targets)> canWriteXMP;
        // Writes what the patch changes in one target; throws on failure.
        std::function<void(const XMPPayloadPatch& patch, const XMPWriteTarget& target)> writeXMP;
        // The item of the given files.
        std::function<Cullable(const QString& baseName, const QStringList& paths)> makeCullable;
    };

    // `request` must outlive the creation.
    FilesystemItemCreation(const CreateCullableRequest& request, Services services);
    FilesystemItemCreation(const FilesystemItemCreation&) = delete;
    FilesystemItemCreation& operator=(const FilesystemItemCreation&) = delete;

    // Runs the request and adds its outcome to `result`: the created item
    // with its outputs, or a warning when it was skipped, or its failure.
    // The name stays reserved until the creation is destroyed. Never throws.
    void run(CreateCullableResult& result);

private:
    using Move = FilesystemBackupPlan::Move;

    // The steps of run(), in order. Those before transfer() fail the request
    // without having changed anything.
    bool resolveSources(CreateCullableResult& result);
    void reserveName();
    bool skipsTakenName(CreateCullableResult& result) const;
    void perform(CreateCullableResult& result);
    void checkProtectedSources() const;
    void backUpReplacedFiles();
    std::vector<MediaResourceSnapshot> describeSources() const;
    void transfer();
    std::vector<MediaEndpointOperationOutput> labelTransferredFiles(const std::vector<MediaResourceSnapshot>& sources);
    QStringList writeMetadata();
    void commit(const QStringList& files, std::vector<MediaEndpointOperationOutput> outputs,
                CreateCullableResult& result) const;

    // Takes back every change of the steps done so far: created sidecars are
    // removed, copies deleted, moved files moved home (one that cannot go
    // home stays: it is the only copy) and replaced files put back. Never
    // throws; what it cannot undo is logged.
    void rollback();

    QString name() const { return reservation_.baseName; }
    QStringList destinations() const;
    QString defaultSidecar() const;
    bool writesMetadata() const;

    const CreateCullableRequest& request_;
    Services services_;

    FilesystemCreationDestination destination_;
    QStringList sources_;
    FilesystemNameReservationCoordinator::Reservation reservation_;
    FilesystemCopyPlan plan_;
    QStringList straySidecars_;

    // What rollback() takes back.
    std::optional<FilesystemBackupPlan> backups_;
    std::vector<Move> transferred_;
    QStringList createdSidecars_;
};

} // namespace kestrum
