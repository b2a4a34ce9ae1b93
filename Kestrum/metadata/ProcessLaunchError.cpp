#include "Kestrum/metadata/ProcessLaunchError.h"

#include <utility>

namespace kestrum {

ProcessLaunchError::ProcessLaunchError(QString program, QString reason)
    : program(std::move(program)), reason(std::move(reason))
{
}

QString ProcessLaunchError::message() const
{
    return QStringLiteral("The program “%1” could not be started: %2").arg(program, reason);
}

} // namespace kestrum
