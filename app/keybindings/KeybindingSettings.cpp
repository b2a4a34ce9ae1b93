#include "app/keybindings/KeybindingSettings.h"

namespace vantrel {

KeybindingSettings::KeybindingSettings(QObject* parent) : QObject(parent)
{
}

void KeybindingSettings::setUserPresets(std::vector<persistence::KeybindingPresetRecord> presets)
{
    userPresets_ = std::move(presets);
    emit userPresetsChanged();
}

void KeybindingSettings::replaceUserPresets(std::vector<persistence::KeybindingPresetRecord> presets)
{
    // Re-applying the active keymap arrives with the keymaps.
    setUserPresets(std::move(presets));
}

} // namespace vantrel
