#pragma once

#include "Kestrum/endpoint/MediaEndpoint.h"

namespace kestrum {

// Tells whether reads of the source travel over a network (an FTP server, a
// network share).
class NetworkBackedMediaEndpoint : public virtual MediaEndpoint {
public:
    ~NetworkBackedMediaEndpoint() override = default;

    virtual bool isNetworkBacked() const = 0;
};

} // namespace kestrum
