#include "Kestrum/filesystem/FilesystemEndpointError.h"

#include "Kestrum/core/ErrorChain.h"

namespace kestrum {

QString FilesystemEndpointError::message() const
{
    return reason.message();
}

MediaEndpointOperationFailureReason itemFailureReason(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const FilesystemEndpointError& endpointError) {
        return endpointError.reason;
    } catch (...) {
        return MediaEndpointOperationFailureReason::unknown(errorDescription(error));
    }
}

} // namespace kestrum
