#pragma once

#include "Kestrum/core/Error.h"

#include <QString>

#include <exception>
#include <vector>

namespace kestrum {

// One file of an item that could not be put back after a failed move to
// the Trash. Paths are absolute local paths.
struct FilesystemTrashRestoreFailure {
    QString sourceURL;  // where the file was before the Trash
    QString trashedURL; // where it lies in the Trash
    std::exception_ptr error;
};

// A failed move of one item's files to the Trash, and the rollback that
// followed: the files moved before the failure were put back (the last
// trashed first), or could not be.
class FilesystemTrashFailure : public Error {
public:
    FilesystemTrashFailure(QString failedSourceURL, std::exception_ptr underlyingError,
                           std::vector<QString> restoredSourceURLs,
                           std::vector<FilesystemTrashRestoreFailure> restoreFailures);

    // "Could not move NAME to Trash: REASON", then what became of the files
    // moved earlier.
    QString message() const override;

    QString failedSourceURL;
    std::exception_ptr underlyingError;
    std::vector<QString> restoredSourceURLs;
    std::vector<FilesystemTrashRestoreFailure> restoreFailures;
};

// The Trash reported success without saying where the file went.
class FilesystemTrashResultURLMissingError : public Error {
public:
    QString message() const override;
};

} // namespace kestrum
