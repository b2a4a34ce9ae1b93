#pragma once

#include <QHash>
#include <QString>

namespace kestrum {

// One base name (a file name without extension) in a destination folder, as
// writers of the process reserve it before they create or rename files.
struct FilesystemReservationName {
    QString directory; // absolute local path
    QString baseName;

    // The folder's path with dot segments and symbolic links resolved, a NUL
    // character, then the base name. Letter case is kept: IMG and img are
    // two reservations.
    QString reservationKey() const;

    friend bool operator==(const FilesystemReservationName&, const FilesystemReservationName&) = default;
};

inline size_t qHash(const FilesystemReservationName& name, size_t seed = 0) noexcept
{
    return qHashMulti(seed, name.directory, name.baseName);
}

} // namespace kestrum
