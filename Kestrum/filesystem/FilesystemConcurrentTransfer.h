#pragma once

#include "Kestrum/endpoint/MediaEndpointOperationFailureReason.h"
#include "Kestrum/filesystem/FilesystemBackupPlan.h"

#include <QString>

#include <optional>
#include <vector>

namespace kestrum {

enum class CreateCullableSourceFileOperation;

// Copies or moves one file of a created item; never replaces an existing
// file (FilesystemFileTransfer.h). Throws std::system_error.
void transferFile(const QString& source, const QString& destination, CreateCullableSourceFileOperation operation);

// The files of a created item transferred at once, a few at a time on the
// process's bounded parallel loop. Every transfer is attempted whatever the
// others do, so the caller knows exactly which files to take back.
struct FilesystemConcurrentTransfer {
    std::vector<FilesystemBackupPlan::Move> completed;          // in the order of the moves
    std::optional<MediaEndpointOperationFailureReason> failure; // of the lowest failing index

    // How many transfers run at once at most.
    static constexpr std::size_t concurrencyLimit = 4;

    static FilesystemConcurrentTransfer run(const std::vector<FilesystemBackupPlan::Move>& moves,
                                            CreateCullableSourceFileOperation operation);
};

} // namespace kestrum
