#pragma once

#include "Kestrum/model/StopAccessingScopedURLs.h"

#include <memory>
#include <vector>

namespace kestrum {

class ScopedURL;

// Holds the roots an operation took access to and ends that access when
// the operation leaves, on every path.
class RootAccessScope {
public:
    explicit RootAccessScope(std::vector<std::shared_ptr<const ScopedURL>> roots) : roots_(std::move(roots)) {}
    RootAccessScope(const RootAccessScope&) = delete;
    RootAccessScope& operator=(const RootAccessScope&) = delete;
    ~RootAccessScope() { stopAccessingScopedURLs(roots_); }

    const std::vector<std::shared_ptr<const ScopedURL>>& roots() const { return roots_; }

private:
    std::vector<std::shared_ptr<const ScopedURL>> roots_;
};

} // namespace kestrum
