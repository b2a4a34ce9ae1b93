#pragma once

#include <QString>

#include <exception>

namespace vantrel {

class TabContext;

// Whether the failure is the cancellation of the work that failed.
bool isCancellationFailure(const std::exception_ptr& failure);

// Shows a failed read of the tab's source in the tab: the read-failure
// message of the error and, for an unavailable endpoint with a reason, the
// disconnected state with that reason (other errors leave the connection
// state alone). Each property notifies only when it changes. A cancellation
// shows nothing; answers whether anything was recorded.
bool showReadFailure(TabContext& tab, const std::exception_ptr& failure);

// The text of an error for the user: an engine error's message, else the
// error's own description, else "The source could not be read.".
QString failureDescription(const std::exception_ptr& failure);

} // namespace vantrel
