#pragma once

namespace vantrel::persistence {

// Carries the synchronised preferences between the user's devices. The
// store facade only builds it and hands it to the coordinator.
class PreferenceCloudSyncController {
public:
    virtual ~PreferenceCloudSyncController() = default;
};

} // namespace vantrel::persistence
