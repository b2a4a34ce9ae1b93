#pragma once

#include "platform/CameraDiscovery.h"

namespace vantrel {

// Camera discovery driven by hand, for tests: reports are emitted on the
// calling thread when the test calls add, remove or rename.
class FakeCameraDiscovery final : public CameraDiscovery {
    Q_OBJECT

public:
    explicit FakeCameraDiscovery(QObject* parent = nullptr) : CameraDiscovery(parent) {}

    bool isBrowsing() const override { return browsing_; }
    void start() override;

    // How often start() was called.
    int startCount() const { return startCount_; }

    void add(const CameraDevice& device) { emit deviceAdded(device); }
    void remove(const CameraDevice& device) { emit deviceRemoved(device); }
    void rename(const CameraDevice& device) { emit deviceNameChanged(device); }

private:
    bool browsing_ = false;
    int startCount_ = 0;
};

} // namespace vantrel
