#pragma once

#include "Kestrum/core/Error.h"

#include <QString>

namespace kestrum {

// A child process could not be started (missing or non-executable program,
// no resources to fork).
class ProcessLaunchError : public Error {
public:
    ProcessLaunchError(QString program, QString reason);

    // "The program “/usr/bin/perl” could not be started: <reason>"
    QString message() const override;

    QString program;
    QString reason; // the system's description of the failure
};

} // namespace kestrum
