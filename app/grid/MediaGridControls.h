#pragma once

#include "Kestrum/model/ColorLabel.h"

#include <functional>

class QMenu;
class QWidget;

namespace kestrum {
class Preferences;
}

namespace vantrel {

// The pop-up menu of a cell's colour-label badge: the seven colour labels
// (with the user's custom names); choosing one calls `onSelect`.
QMenu* makeColorLabelBadgeMenu(const kestrum::Preferences* preferences, kestrum::ColorLabel current,
                               std::function<void(kestrum::ColorLabel)> onSelect, QWidget* parent);

} // namespace vantrel
