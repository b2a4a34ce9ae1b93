#pragma once

#include "app/keybindings/KeyGesture.h"

#include <QString>

#include <optional>
#include <vector>

namespace vantrel {

// The shortcuts of the active keymap as other key users check them: per
// application command its title and assigned gesture (none when
// unassigned), and the modifiers that switch tabs with the digits 1 to 9
// (empty when switching by digit is off).
struct Keymap {
    struct Assignment {
        QString actionTitle;
        std::optional<KeyGesture> gesture;
    };

    std::vector<Assignment> assignments;
    KeyModifierSet tabSwitchModifiers;
};

} // namespace vantrel
