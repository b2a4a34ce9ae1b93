#pragma once

#include "Kestrum/core/Error.h"

#include <stop_token>

namespace kestrum {

// The calling task was cancelled (its stop token was triggered) before the
// work was done. Callers treat it as an ending, not as a failure to report.
class CancellationError : public Error {
public:
    QString message() const override { return QStringLiteral("The operation was cancelled."); }
};

// Ends the calling work with CancellationError when `stop` has been triggered.
inline void checkCancellation(const std::stop_token& stop)
{
    if (stop.stop_requested())
        throw CancellationError();
}

} // namespace kestrum
