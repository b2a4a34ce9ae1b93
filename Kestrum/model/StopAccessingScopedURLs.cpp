#include "Kestrum/model/StopAccessingScopedURLs.h"

#include "Kestrum/model/ScopedURL.h"

namespace kestrum {

void stopAccessingScopedURLs(const std::vector<std::shared_ptr<const ScopedURL>>& urls)
{
    for (const auto& url : urls) {
        if (url && url->accessMode() == ScopedURL::AccessMode::securityScoped)
            url->stopAccessing();
    }
}

} // namespace kestrum
