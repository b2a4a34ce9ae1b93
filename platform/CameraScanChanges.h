#pragma once

#include "platform/CameraDevice.h"

#include <vector>

namespace vantrel {

// What changed between two scans of the connected devices. Devices are
// matched by port path: a device that was plugged in again shows up at a
// new path, so it is removed and added.
struct CameraScanChanges {
    std::vector<CameraDevice> removed; // as the earlier scan saw them
    std::vector<CameraDevice> added;
    std::vector<CameraDevice> renamed; // as the later scan sees them

    bool isEmpty() const { return removed.empty() && added.empty() && renamed.empty(); }

    // Each list in the order of the scan it comes from.
    static CameraScanChanges between(const std::vector<CameraDevice>& before, const std::vector<CameraDevice>& after);
};

} // namespace vantrel
