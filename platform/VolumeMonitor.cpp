#include "platform/VolumeMonitor.h"

namespace vantrel {

VolumeMonitor::VolumeMonitor(QObject* parent) : QObject(parent)
{
}

VolumeMonitor::~VolumeMonitor() = default;

} // namespace vantrel
