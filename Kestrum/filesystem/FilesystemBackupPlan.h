#pragma once

#include "Kestrum/core/Error.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kestrum {

// The files that an overwriting request (a copy, move or rename with the
// `overwrite` collision policy) would replace, moved aside before the first
// transfer so that they can be put back if the request fails.
//
// Backups stay on the destination's own volume: each destination folder
// gets a hidden folder ".KestrumOverwriteBackup-<UUID>" beside the files, so
// moving a file aside is a rename and never a copy. The owner calls
// discard() only once its request has settled as succeeded, and restore()
// after it has undone its own transfers of a failed request.
class FilesystemBackupPlan {
public:
    // Absolute local paths.
    struct Move {
        QString source;
        QString destination;
    };
    struct Backup {
        QString original;
        QString backup;
    };

    // Moves aside everything (file or folder) that exists at a destination
    // of `moves`, in their order. A move whose source and destination are
    // the same URL is skipped, as is a destination that is the source of a
    // move of the plan, and with `skipsSameFile` also one whose
    // destination is the very file of its source (a change of letter case
    // on a case-insensitive volume). Nothing when no destination exists.
    // When one file cannot be moved aside, those moved before go back (the
    // last first), the backup folders are removed and the error is thrown
    // (std::system_error or std::filesystem::filesystem_error).
    static std::optional<FilesystemBackupPlan> make(const std::vector<Move>& moves, bool skipsSameFile);

    // Puts every backup back in plan order, first removing whatever stands
    // at its original path now. `keptPaths` are originals at which the owner
    // left a file it could not take back (a moved source whose way home
    // failed): that file is never removed, its pair fails and its backup
    // stays. A pair that fails does not stop the others; every failure is
    // reported in one FilesystemBackupRestoreError, and the backup folders
    // are then kept. With no failure the folders are removed.
    void restore(const QStringList& keptPaths = {}) const;

    // Removes the backup folders with everything in them; a folder that no
    // longer exists is fine. Throws std::filesystem::filesystem_error.
    void discard() const;

    const QStringList& backupFolders() const { return folders_; }
    const std::vector<Backup>& backups() const { return backups_; }

    // The prefix of every backup folder's name.
    static QString folderNamePrefix();

private:
    FilesystemBackupPlan() = default;

    QStringList folders_;
    std::vector<Backup> backups_;
};

// What restore() could not put back: one entry per failing pair, in plan
// order.
class FilesystemBackupRestoreError : public Error {
public:
    struct Failure {
        QString original;
        QString backup;
        QString reason;
    };

    explicit FilesystemBackupRestoreError(std::vector<Failure> failures) : failures(std::move(failures)) {}

    // "Could not restore replaced files: IMG_0001.JPG (reason); …"
    QString message() const override;

    std::vector<Failure> failures;
};

// Whether both files exist and are the same file (device and inode).
bool isSameFile(const QString& first, const QString& second);

} // namespace kestrum
