#include "Kestrum/model/MediaEndpointDisconnectionReason.h"

#include "Kestrum/core/CanonicalText.h"
#include "Kestrum/core/TextCompare.h"

#include <QHash>

namespace kestrum {

QString MediaEndpointDisconnectionReason::readFailureMessage() const
{
    switch (kind_) {
    case Kind::notAuthorized:
        return tr("Vantrel no longer has access to this source. Reconnect or grant access to continue.");
    case Kind::rootUnavailable:
        return tr("The source folder is no longer available. Reconnect it to continue working with this session.");
    case Kind::networkUnavailable:
        return tr("The network is unavailable. Reconnect to continue working with this session.");
    case Kind::serverUnavailable:
        return tr("The media server is unavailable. Reconnect to continue working with this session.");
    case Kind::permissionDenied:
        return tr("Vantrel does not have permission to access this source. Restore permission to continue.");
    case Kind::unknown:
        break;
    }
    return text_.isEmpty() ? tr("This source is disconnected. Reconnect it to continue working with this session.")
                           : text_;
}

QString MediaEndpointDisconnectionReason::connectionNotice() const
{
    switch (kind_) {
    case Kind::notAuthorized:
        return tr("Vantrel no longer has access to this source.");
    case Kind::rootUnavailable:
        return tr("The source folder is no longer available. Reconnect it or reload after it becomes available.");
    case Kind::networkUnavailable:
        return tr("The network is unavailable. Reconnect and reload this source.");
    case Kind::serverUnavailable:
        return tr("The media server is unavailable. Reconnect and reload this source.");
    case Kind::permissionDenied:
        return tr("Vantrel does not have permission to access this source.");
    case Kind::unknown:
        break;
    }
    return text_.isEmpty() ? tr("This source is disconnected. Reload after reconnecting.") : text_;
}

QString MediaEndpointDisconnectionReason::ingestWaitingMessage() const
{
    switch (kind_) {
    case Kind::notAuthorized:
        return tr("Waiting for access to be restored.");
    case Kind::rootUnavailable:
        return tr("Waiting for a source or destination folder to become available.");
    case Kind::networkUnavailable:
        return tr("Waiting for the network to reconnect.");
    case Kind::serverUnavailable:
        return tr("Waiting for the media server to reconnect.");
    case Kind::permissionDenied:
        return tr("Waiting for permission to be restored.");
    case Kind::unknown:
        break;
    }
    return text_.isEmpty() ? tr("Waiting for the source or destination to reconnect.") : text_;
}

QString MediaEndpointDisconnectionReason::workflowWaitingMessage() const
{
    switch (kind_) {
    case Kind::notAuthorized:
    case Kind::permissionDenied:
        return tr("Waiting for access to be restored.");
    case Kind::rootUnavailable:
        return tr("Waiting for a source or destination folder to reconnect.");
    case Kind::networkUnavailable:
        return tr("Waiting for the network to reconnect.");
    case Kind::serverUnavailable:
        return tr("Waiting for the server to reconnect.");
    case Kind::unknown:
        break;
    }
    // A workflow run does not show an unknown reason's own text.
    return tr("Waiting for the source or destination to reconnect.");
}

QString MediaEndpointDisconnectionReason::activityLogMessage() const
{
    switch (kind_) {
    case Kind::notAuthorized:
        return tr("The media endpoint is not authorized.");
    case Kind::rootUnavailable:
        return tr("The media endpoint is unavailable.");
    case Kind::networkUnavailable:
        return tr("The network is unavailable.");
    case Kind::serverUnavailable:
        return tr("The server is unavailable.");
    case Kind::permissionDenied:
        return tr("Permission was denied.");
    case Kind::unknown:
        break;
    }
    // The log keeps the reason's own text, even when it is empty.
    return text_;
}

bool operator==(const MediaEndpointDisconnectionReason& a, const MediaEndpointDisconnectionReason& b)
{
    if (a.kind_ != b.kind_)
        return false;
    return canonicallyEqual(a.text_, b.text_);
}

size_t qHash(const MediaEndpointDisconnectionReason& reason, size_t seed) noexcept
{
    const int caseNumber = int(reason.kind());
    if (reason.kind() != MediaEndpointDisconnectionReason::Kind::unknown)
        return ::qHash(caseNumber, seed);
    return qHashMulti(seed, caseNumber, toNFC(reason.unknownText()));
}

QString MediaEndpointDisconnectionReason::caseDescription() const
{
    switch (kind_) {
    case Kind::notAuthorized:
        return QStringLiteral("notAuthorized");
    case Kind::rootUnavailable:
        return QStringLiteral("rootUnavailable");
    case Kind::networkUnavailable:
        return QStringLiteral("networkUnavailable");
    case Kind::serverUnavailable:
        return QStringLiteral("serverUnavailable");
    case Kind::permissionDenied:
        return QStringLiteral("permissionDenied");
    case Kind::unknown:
        break;
    }
    return QStringLiteral("unknown(\"%1\")").arg(text_);
}

} // namespace kestrum
