#include "app/tabs/TabReadFailure.h"

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/model/MediaEndpointReadError.h"
#include "app/state/MediaSourceReadMessages.h"
#include "app/tabs/TabContext.h"

namespace vantrel {

bool isCancellationFailure(const std::exception_ptr& failure)
{
    if (!failure)
        return false;
    try {
        std::rethrow_exception(failure);
    } catch (const kestrum::CancellationError&) {
        return true;
    } catch (...) {
        return false;
    }
}

bool showReadFailure(TabContext& tab, const std::exception_ptr& failure)
{
    if (!failure || isCancellationFailure(failure))
        return false;
    tab.setReadFailureMessage(mediaSourceReadFailureMessage(failure));
    try {
        std::rethrow_exception(failure);
    } catch (const kestrum::MediaEndpointReadError& error) {
        if (error.kind() == kestrum::MediaEndpointReadError::Kind::endpointUnavailable && error.disconnectionReason())
            tab.setConnectionState(kestrum::MediaEndpointConnectionState::disconnected(*error.disconnectionReason()));
    } catch (...) {
    }
    return true;
}

QString failureDescription(const std::exception_ptr& failure)
{
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const kestrum::Error& error) {
        return error.message();
    } catch (const std::exception& error) {
        const QString text = QString::fromUtf8(error.what());
        if (!text.isEmpty())
            return text;
    } catch (...) {
    }
    return mediaSourceReadFailureMessage(std::exception_ptr());
}

} // namespace vantrel
