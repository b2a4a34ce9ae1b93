#include "Kestrum/filesystem/FilesystemNameReservationCoordinator.h"

#include "Kestrum/filesystem/CanonicalFileURL.h"

namespace kestrum {

namespace {

// The table's name for a folder and base name: the folder by its real path.
NameReservationTable::Name tableName(const QString& folder, const QString& baseName)
{
    return {canonicalFileURL(folder), baseName};
}

std::vector<NameReservationTable::Name> tableNames(const std::vector<FilesystemReservationName>& names)
{
    std::vector<NameReservationTable::Name> result;
    result.reserve(names.size());
    for (const auto& name : names)
        result.push_back(tableName(name.directory, name.baseName));
    return result;
}

} // namespace

FilesystemNameReservationCoordinator::FilesystemNameReservationCoordinator(std::shared_ptr<NameReservationTable> table)
    : table_(std::move(table))
{
}

const std::shared_ptr<FilesystemNameReservationCoordinator>& FilesystemNameReservationCoordinator::shared()
{
    static const auto coordinator =
        std::make_shared<FilesystemNameReservationCoordinator>(NameReservationTable::processWide());
    return coordinator;
}

FilesystemNameReservationCoordinator::Reservation
FilesystemNameReservationCoordinator::reserve(const QString& baseName, const QString& folder,
                                              const std::vector<FilesystemReservationName>& furtherNames)
{
    auto names = tableNames(furtherNames);
    names.push_back(tableName(folder, baseName));
    // Without a stop token the wait has no end but the release of the names.
    return {baseName, *table_->reserve(names)};
}

FilesystemNameReservationCoordinator::Reservation
FilesystemNameReservationCoordinator::reserveNumbered(const QString& baseName, const QString& folder,
                                                      const std::vector<FilesystemReservationName>& furtherNames,
                                                      const TakenTest& isTaken)
{
    return reserveResolved(baseName, NameCollisionPolicy::appendNumber, {}, folder, furtherNames, isTaken);
}

FilesystemNameReservationCoordinator::Reservation FilesystemNameReservationCoordinator::reserveTimestamped(
    const QString& baseName, const QString& suffix, const QString& folder,
    const std::vector<FilesystemReservationName>& furtherNames, const TakenTest& isTaken)
{
    return reserveResolved(baseName, NameCollisionPolicy::appendTimestamp, suffix, folder, furtherNames, isTaken);
}

bool FilesystemNameReservationCoordinator::isReserved(const FilesystemReservationName& name) const
{
    return table_->isHeld(tableName(name.directory, name.baseName));
}

FilesystemNameReservationCoordinator::Reservation FilesystemNameReservationCoordinator::reserveResolved(
    const QString& baseName, NameCollisionPolicy policy, const QString& suffix, const QString& folder,
    const std::vector<FilesystemReservationName>& furtherNames, const TakenTest& isTaken)
{
    NameReservationTable::BaseNameRequest request;
    request.requestedBaseName = baseName;
    request.collisionPolicy = policy;
    request.folderPaths = {canonicalFileURL(folder)};
    request.currentNames = tableNames(furtherNames);
    if (policy == NameCollisionPolicy::appendTimestamp)
        request.timestamp = suffix;
    request.existingFileName = [&isTaken](const QString& candidate) -> std::optional<QString> {
        if (isTaken && isTaken(candidate))
            return candidate;
        return std::nullopt;
    };
    auto reserved = table_->reserveBaseName(request);
    return {*reserved->resolution.resolvedBaseName, std::move(reserved->reservation)};
}

} // namespace kestrum
