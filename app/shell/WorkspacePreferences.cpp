#include "app/shell/WorkspacePreferences.h"

#include "Kestrum/core/Preferences.h"

namespace vantrel {

WorkspacePreferences::WorkspacePreferences(std::shared_ptr<kestrum::Preferences> preferences, QObject* parent)
    : QObject(parent), preferences_(std::move(preferences)),
      automaticFileWatchingEnabled_(preferences_->boolValue(automaticFileWatchingEnabledKey, true))
{
}

void WorkspacePreferences::setAutomaticFileWatchingEnabled(bool enabled)
{
    if (enabled == automaticFileWatchingEnabled_)
        return;
    automaticFileWatchingEnabled_ = enabled;
    preferences_->setValue(automaticFileWatchingEnabledKey, enabled);
    emit automaticFileWatchingEnabledChanged();
}

} // namespace vantrel
