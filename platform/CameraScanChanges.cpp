#include "platform/CameraScanChanges.h"

#include <algorithm>

namespace vantrel {

CameraScanChanges CameraScanChanges::between(const std::vector<CameraDevice>& before,
                                             const std::vector<CameraDevice>& after)
{
    const auto findByPort = [](const std::vector<CameraDevice>& devices, const QString& portPath) {
        return std::find_if(devices.begin(), devices.end(),
                            [&](const CameraDevice& device) { return device.portPath == portPath; });
    };
    CameraScanChanges changes;
    for (const CameraDevice& device : before) {
        if (findByPort(after, device.portPath) == after.end())
            changes.removed.push_back(device);
    }
    for (const CameraDevice& device : after) {
        const auto earlier = findByPort(before, device.portPath);
        if (earlier == before.end())
            changes.added.push_back(device);
        else if (earlier->name != device.name)
            changes.renamed.push_back(device);
    }
    return changes;
}

} // namespace vantrel
