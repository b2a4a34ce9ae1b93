#include "Kestrum/filesystem/FilesystemConcurrentTransfer.h"

#include "Kestrum/core/ParallelForEach.h"
#include "Kestrum/endpoint/CreateCullableSourceFileOperation.h"
#include "Kestrum/filesystem/FilesystemEndpointError.h"
#include "Kestrum/filesystem/FilesystemFileTransfer.h"

#include <map>
#include <mutex>

namespace kestrum {

void transferFile(const QString& source, const QString& destination, CreateCullableSourceFileOperation operation)
{
    if (operation == CreateCullableSourceFileOperation::move)
        moveItemWithoutReplacing(source, destination);
    else
        copyFileWithoutReplacing(source, destination);
}

FilesystemConcurrentTransfer FilesystemConcurrentTransfer::run(const std::vector<FilesystemBackupPlan::Move>& moves,
                                                               CreateCullableSourceFileOperation operation)
{
    std::mutex mutex;
    std::vector<bool> completed(moves.size(), false);                    // guarded by mutex
    std::map<std::size_t, MediaEndpointOperationFailureReason> failures; // guarded by mutex
    // The body never throws: a failed transfer must not keep the others from
    // starting.
    parallelForEachIndex(moves.size(), concurrencyLimit, std::stop_token(), [&](std::size_t index) {
        try {
            transferFile(moves[index].source, moves[index].destination, operation);
            const std::lock_guard lock(mutex);
            completed[index] = true;
        } catch (...) {
            MediaEndpointOperationFailureReason reason = failureReason(std::current_exception());
            const std::lock_guard lock(mutex);
            failures.emplace(index, std::move(reason));
        }
    });

    FilesystemConcurrentTransfer outcome;
    for (std::size_t index = 0; index < moves.size(); ++index) {
        if (completed[index])
            outcome.completed.push_back(moves[index]);
    }
    if (!failures.empty())
        outcome.failure = failures.begin()->second;
    return outcome;
}

} // namespace kestrum
