#pragma once

#include <memory>
#include <vector>

namespace kestrum {

class ScopedURL;

// Ends the scoped access of every securityScoped element (one earlier
// successful start each); direct elements are left alone. Never fails.
void stopAccessingScopedURLs(const std::vector<std::shared_ptr<const ScopedURL>>& urls);

} // namespace kestrum
