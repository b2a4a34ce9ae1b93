#pragma once

#include <QSet>
#include <QString>

#include <functional>

namespace vantrel::persistence {

// Carries the metadata overlays of photo-library items between the user's
// devices. Thread safe; each call returns at once.
class ApplePhotosMetadataCloudSyncController {
public:
    // Receives, on the GUI thread, the identifiers of the library items
    // whose metadata another device changed.
    using RemoteChangeHandler = std::function<void(const QSet<QString>& changedItemIdentifiers)>;

    virtual ~ApplePhotosMetadataCloudSyncController() = default;

    virtual void setRemoteChangeHandler(RemoteChangeHandler handler) = 0;
    // Turns the participant on or off.
    virtual void setEnabled(bool enabled) = 0;
    // Local overlays of library items may have changed: the controller looks
    // at its outbox and hands pending changes to the engine when on.
    virtual void noteLocalChanges() = 0;
};

} // namespace vantrel::persistence
