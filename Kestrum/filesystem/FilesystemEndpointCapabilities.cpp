#include "Kestrum/filesystem/FilesystemEndpointCapabilities.h"

#include <mutex>

namespace kestrum {

struct FilesystemEndpointCapabilities::Shared {
    Detection detection;
    std::once_flag once;
    Detected detected; // written once, under `once`
};

FilesystemEndpointCapabilities::FilesystemEndpointCapabilities(Detection detection)
    : shared_(std::make_shared<Shared>())
{
    shared_->detection = std::move(detection);
}

void FilesystemEndpointCapabilities::detectOnce(const Detection& detection) const
{
    Shared& shared = *shared_;
    std::call_once(shared.once, [&] {
        shared.detected = detection();
        // What the given detection holds on to is no longer needed.
        shared.detection = nullptr;
    });
}

const FilesystemEndpointCapabilities::Detected& FilesystemEndpointCapabilities::detected() const
{
    detectOnce(shared_->detection);
    return shared_->detected;
}

MediaEndpointCapabilities FilesystemEndpointCapabilities::value() const
{
    return assigned_ ? *assigned_ : detected().capabilities;
}

bool FilesystemEndpointCapabilities::isNetworkBacked() const
{
    return detected().isNetworkBacked;
}

} // namespace kestrum
