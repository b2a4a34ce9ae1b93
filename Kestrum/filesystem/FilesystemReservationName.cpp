#include "Kestrum/filesystem/FilesystemReservationName.h"

#include "Kestrum/filesystem/FilesystemCanonicalPath.h"

namespace kestrum {

QString FilesystemReservationName::reservationKey() const
{
    return canonicalFilePath(directory.toLocalFile()) + QChar(u'\0') + baseName;
}

} // namespace kestrum
