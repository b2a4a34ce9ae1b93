#pragma once

#include <QString>
#include <QStringList>

namespace kestrum {

// Moving files to the freedesktop Trash and back. An item's files go to the
// Trash as one step: when one of them cannot be trashed, those trashed
// before it are put back. Paths are absolute local paths.
class FilesystemTrash {
public:
    // The order in which an item's files leave (to the Trash or for good):
    // media files first, then sidecars and companions, each group in its
    // order, so that a failure on a media file leaves the item's metadata
    // untouched.
    static QStringList removalOrder(const QStringList& paths);

    // Trashes the files of one item in removal order. On a failure the files
    // trashed before are put back, the outcome is logged and
    // FilesystemTrashFailure is thrown.
    static void trashItemFiles(const QStringList& paths);

    // Trashes the files in the given order; on a failure puts back those
    // trashed before (the last first) and throws FilesystemTrashFailure,
    // which tells which of them came back and which could not.
    static void trashFilesWithRollback(const QStringList& paths);

    // Moves one file to the Trash and returns its path there. Throws
    // std::system_error, or FilesystemTrashResultURLMissingError when the
    // Trash does not say where the file went.
    static QString trashFile(const QString& path);

    // Puts a trashed file back at `sourcePath` without replacing anything
    // that stands there now, and removes its Trash record. Throws
    // std::system_error (generic category); the file and its record then
    // stay in the Trash.
    static void moveBack(const QString& trashedPath, const QString& sourcePath);
};

} // namespace kestrum
