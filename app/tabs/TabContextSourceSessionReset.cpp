#include "app/tabs/TabContext.h"

#include "app/browser/BrowserSelection.h"
#include "app/browser/BrowserStore.h"

namespace vantrel {

void TabContext::resetToEmpty(const kestrum::CullableSortDescriptor& defaultSort)
{
    setIsLoading(false);
    setSourceContext(std::nullopt);
    setMediaSession(nullptr);
    setSourceSelection(std::nullopt);
    if (!pendingBinAssignments_.isEmpty()) {
        setPendingBinAssignments({});
        incrementPendingBinAssignmentVersion();
    }
    setErrorMessage(std::nullopt);
    setReadFailureMessage(std::nullopt);
    setConnectionState(kestrum::MediaEndpointConnectionState::connected());
    setItemOperationFailureMessages({});
    setGridToastMessage(std::nullopt);
    setHasUserEstablishedFocus(false);
    setFullViewRepresentationID(std::nullopt);
    browserStore_->setSourceSnapshots({});
    browserStore_->setProjectedSnapshots({});
    browserStore_->publish({}, BrowserSelection{});
    setCullableQuery(kestrum::FilterConfig{}, defaultSort, std::nullopt);
}

} // namespace vantrel
