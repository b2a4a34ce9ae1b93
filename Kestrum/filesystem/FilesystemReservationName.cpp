#include "Kestrum/filesystem/FilesystemReservationName.h"

#include "Kestrum/filesystem/CanonicalFileURL.h"

namespace kestrum {

QString FilesystemReservationName::reservationKey() const
{
    return canonicalFileURL(directory) + QChar(u'\0') + baseName;
}

} // namespace kestrum
