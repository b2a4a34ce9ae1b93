#pragma once

#include "platform/CameraDiscovery.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace vantrel {

// Camera discovery over libgphoto2: one thread of its own asks libgphoto2
// which cameras are attached (USB and PTP/IP), right away and then every
// `scanInterval`, and reports what changed since the scan before. Storage
// that only looks like a camera (a mounted card) is reported with
// isCamera false. The thread ends when the object is destroyed.
class GPhotoCameraDiscovery final : public CameraDiscovery {
    Q_OBJECT

public:
    explicit GPhotoCameraDiscovery(std::chrono::milliseconds scanInterval = std::chrono::seconds(2),
                                   QObject* parent = nullptr);
    ~GPhotoCameraDiscovery() override;

    bool isBrowsing() const override;
    void start() override;

    // The devices attached now, in libgphoto2's order. Blocks while
    // libgphoto2 looks; call it off the GUI thread.
    static std::vector<CameraDevice> scanAttachedDevices();

private:
    void run(std::stop_token stop);

    const std::chrono::milliseconds scanInterval_;
    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    std::jthread thread_; // guarded by mutex_ until started
};

} // namespace vantrel
