#include "platform/CameraDiscovery.h"

namespace vantrel {

CameraDiscovery::CameraDiscovery(QObject* parent) : QObject(parent)
{
    // Reports cross threads as queued calls, which copy the device.
    qRegisterMetaType<CameraDevice>();
}

CameraDiscovery::~CameraDiscovery() = default;

} // namespace vantrel
