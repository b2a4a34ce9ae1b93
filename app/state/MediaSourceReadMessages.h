#pragma once

// The messages shown for failed reads of a source. The texts of a single read
// error and of a disconnection reason are the engine's own
// (MediaEndpointReadError::message(), MediaEndpointDisconnectionReason::
// readFailureMessage() and, for waiting work, ingestWaitingMessage()); these
// functions add what the application decides on top of them.

#include "Kestrum/model/MediaEndpointDisconnectionReason.h"

#include <QString>

#include <exception>
#include <optional>

namespace kestrum {
struct MediaSessionReadFailure;
}

namespace vantrel {

// The text stored as a tab's read-failure message for any error raised while
// reading a source: a read error's own message, else "The source could not
// be read.". A source found unavailable because the system refused access
// (a "Permission denied" nested below the error) gives the permission text
// instead.
QString mediaSourceReadFailureMessage(const std::exception& error);
// The same for an error caught as a pointer (`catch (...)`).
QString mediaSourceReadFailureMessage(const std::exception_ptr& error);

// The reason a read failure implies for the source's connection state: the
// overall error's reason when it is an unavailable endpoint, else that of the
// first single-item failure that is one; none otherwise.
std::optional<kestrum::MediaEndpointDisconnectionReason>
disconnectionReason(const kestrum::MediaSessionReadFailure& failure);

} // namespace vantrel
