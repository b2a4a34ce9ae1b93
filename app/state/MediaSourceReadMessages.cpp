#include "app/state/MediaSourceReadMessages.h"

#include "Kestrum/core/ErrorChain.h"
#include "Kestrum/model/MediaEndpointReadError.h"
#include "Kestrum/sessionmodel/MediaSessionReadFailure.h"

#include <QCoreApplication>

#include <cerrno>

namespace vantrel {

namespace {

std::optional<kestrum::MediaEndpointDisconnectionReason> unavailableReason(const kestrum::MediaEndpointReadError& error)
{
    if (error.kind() != kestrum::MediaEndpointReadError::Kind::endpointUnavailable)
        return std::nullopt;
    return error.disconnectionReason();
}

// Whether the system refused access somewhere below the error: a folder
// the user may not read is reported as unavailable, with this cause
// underneath.
bool hasPermissionCause(const std::exception& error)
{
    const auto* nested = dynamic_cast<const std::nested_exception*>(&error);
    if (!nested || !nested->nested_ptr())
        return false;
    for (const kestrum::DescribedError& described : kestrum::describedErrorChain(nested->nested_ptr())) {
        if (described.posixCode == EACCES || described.posixCode == EPERM)
            return true;
    }
    return false;
}

} // namespace

QString mediaSourceReadFailureMessage(const std::exception& error)
{
    if (const auto* readError = dynamic_cast<const kestrum::MediaEndpointReadError*>(&error)) {
        if (readError->kind() == kestrum::MediaEndpointReadError::Kind::endpointUnavailable &&
            hasPermissionCause(error))
            return kestrum::MediaEndpointDisconnectionReason::permissionDenied().connectionNotice();
        return readError->message();
    }
    return QCoreApplication::translate("MediaSourceReadMessages", "The source could not be read.");
}

QString mediaSourceReadFailureMessage(const std::exception_ptr& error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& thrown) {
        return mediaSourceReadFailureMessage(thrown);
    } catch (...) {
    }
    return QCoreApplication::translate("MediaSourceReadMessages", "The source could not be read.");
}

std::optional<kestrum::MediaEndpointDisconnectionReason>
disconnectionReason(const kestrum::MediaSessionReadFailure& failure)
{
    if (failure.error) {
        if (auto reason = unavailableReason(*failure.error))
            return reason;
    }
    for (const auto& [ref, error] : failure.failuresByRef) {
        if (auto reason = unavailableReason(error))
            return reason;
    }
    return std::nullopt;
}

} // namespace vantrel
