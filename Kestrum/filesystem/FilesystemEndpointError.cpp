#include "Kestrum/filesystem/FilesystemEndpointError.h"

namespace kestrum {

QString FilesystemEndpointError::message() const
{
    return reason.message();
}

} // namespace kestrum
