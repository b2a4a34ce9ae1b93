#include "app/tabs/SessionReadFailureText.h"

#include "Kestrum/sessionmodel/MediaSessionReadFailure.h"
#include "app/state/MediaSourceReadMessages.h"

#include <QCoreApplication>

namespace vantrel {

QString sessionReadFailureMessage(const kestrum::MediaSessionReadFailure& failure)
{
    if (failure.error)
        return mediaSourceReadFailureMessage(*failure.error);
    if (failure.failuresByRef.size() == 1)
        return mediaSourceReadFailureMessage(failure.failuresByRef.begin()->second);
    if (failure.failuresByRef.empty())
        return mediaSourceReadFailureMessage(std::exception_ptr());
    return QCoreApplication::translate("SourceSessionCoordinator", "Some items could not be read.");
}

} // namespace vantrel
