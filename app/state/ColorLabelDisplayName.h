#pragma once

#include "Kestrum/model/ColorLabel.h"

#include <QString>

namespace kestrum {
class Preferences;
}

namespace vantrel {

// The name of a colour label as the user sees it: the custom name the user
// gave the label, when one is set, else the localized default ("Red" …
// "Purple", "None"). Custom names live in the preference
// "colorLabels.customNames": JSON data of an object keyed by the label's
// stored text ("Red" … "Purple", "" for none). Never fails: unreadable data
// gives the defaults.
QString currentDisplayName(kestrum::ColorLabel label, const kestrum::Preferences& preferences);

inline constexpr auto colorLabelCustomNamesPreferenceKey = "colorLabels.customNames";

} // namespace vantrel
