#pragma once

#include "Kestrum/filesystem/FilesystemReservationName.h"
#include "Kestrum/model/NameReservationTable.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace kestrum {

// Keeps concurrent writers of the process (item creation, renames, on any
// endpoint) from choosing the same destination name between deciding on it
// and creating the files. A thin layer over a NameReservationTable (the
// process-wide one for shared()) that keys folders by their real path, so
// that a folder reached through a symbolic link and by its real path is one
// folder.
//
// All reserve calls block until their names are free; run them off the GUI
// thread.
class FilesystemNameReservationCoordinator {
public:
    // A reserved base name. The keys stay reserved until release() (or the
    // destruction of the reservation).
    struct Reservation {
        QString baseName;
        NameReservationTable::Reservation keys;

        void release() { keys.release(); }
    };

    // Whether a candidate base name is taken on disk. Asked under the
    // coordinator's lock: it must be cheap.
    using TakenTest = std::function<bool(const QString& candidate)>;

    explicit FilesystemNameReservationCoordinator(std::shared_ptr<NameReservationTable> table);

    // The coordinator every endpoint of the process shares by default.
    static const std::shared_ptr<FilesystemNameReservationCoordinator>& shared();

    // Waits until neither `baseName` in `folder` nor any of `furtherNames` is
    // reserved, then reserves them all.
    Reservation reserve(const QString& baseName, const QString& folder,
                        const std::vector<FilesystemReservationName>& furtherNames);

    // Waits until `furtherNames` are free, then reserves them with the first
    // of baseName, baseName-1, baseName-2, … that nobody has reserved and
    // `isTaken` does not report.
    Reservation reserveNumbered(const QString& baseName, const QString& folder,
                                const std::vector<FilesystemReservationName>& furtherNames, const TakenTest& isTaken);

    // As reserveNumbered over baseName, baseName-suffix, baseName-suffix-1,
    // baseName-suffix-2, …
    Reservation reserveTimestamped(const QString& baseName, const QString& suffix, const QString& folder,
                                   const std::vector<FilesystemReservationName>& furtherNames,
                                   const TakenTest& isTaken);

    // Whether the name is reserved now.
    bool isReserved(const FilesystemReservationName& name) const;

private:
    Reservation reserveResolved(const QString& baseName, NameCollisionPolicy policy, const QString& suffix,
                                const QString& folder, const std::vector<FilesystemReservationName>& furtherNames,
                                const TakenTest& isTaken);

    std::shared_ptr<NameReservationTable> table_;
};

} // namespace kestrum
