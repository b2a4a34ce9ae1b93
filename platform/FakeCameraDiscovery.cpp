#include "platform/FakeCameraDiscovery.h"

namespace vantrel {

void FakeCameraDiscovery::start()
{
    ++startCount_;
    browsing_ = true;
}

} // namespace vantrel
