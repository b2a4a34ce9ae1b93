#include "app/tabs/TabContext.h"

#include "app/browser/BrowserStore.h"

namespace vantrel {

void TabContext::clearSource()
{
    clearClientSelectionPreview();
    setSourceSelection(std::nullopt);
    setSourceContext(std::nullopt);
    setMediaSession(nullptr);
    // The browser's contents: no focus, no remembered sort, no items.
    setHasUserEstablishedFocus(false);
    setLastProjectedSort(std::nullopt);
    browserStore_->replaceSourceSnapshots({});
    browserStore_->setProjectedSnapshots({});
    browserStore_->setProjectionMissingDetails({});
    applyProjection();
    setContainerNodes({});
    selectRawRefs({}, std::nullopt);
    setStatistics(kestrum::MediaStatistics{});
    setConnectionState(kestrum::MediaEndpointConnectionState::connected());
    setHydrationProgress(std::nullopt);
}

} // namespace vantrel
