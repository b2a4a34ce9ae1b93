#pragma once

#include "Kestrum/core/EnumNames.h"

#include <vector>

namespace vantrel {

// The sections of the right panel (the inspector), in canonical order,
// stored by case name.
KESTRUM_ENUM(RightPanelID, workflows, fileInfo, exifCorrections, iptcEditor, statistics)

// Every section in canonical order.
inline std::vector<RightPanelID> canonicalRightPanelOrder()
{
    return {RightPanelID::workflows, RightPanelID::fileInfo, RightPanelID::exifCorrections, RightPanelID::iptcEditor,
            RightPanelID::statistics};
}

} // namespace vantrel
