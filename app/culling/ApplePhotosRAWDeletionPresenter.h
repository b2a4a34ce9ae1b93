#pragma once

#include "Kestrum/sessionmodel/SessionCullable.h"

#include <memory>
#include <vector>

namespace vantrel {

class AppPresentationState;
class PhotosLibrary;
class TabContext;

// Asks for the RAW-pair conversion sheet for the targeted items of a photo
// library tab: answers false (the caller goes on with its own deletion)
// when the tab has no source, the source is not the photo library, nothing
// is targeted or nothing qualifies; else records a request with every
// targeted item and answers true.
bool presentApplePhotosRAWDeletion(const std::vector<kestrum::SessionCullable>& snapshots,
                                   const std::shared_ptr<TabContext>& tab, AppPresentationState& presentationState,
                                   PhotosLibrary& library);

} // namespace vantrel
