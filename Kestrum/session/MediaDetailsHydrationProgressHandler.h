#pragma once

#include "Kestrum/sessionmodel/MediaDetailsHydrationProgress.h"

#include <functional>

namespace kestrum {

// Receives the progress of a detail hydration pass or detail read; the read
// waits for it to return, so its work delays the read. Called with the
// session free, from the thread that reads, never twice at once.
using MediaDetailsHydrationProgressHandler = std::function<void(const MediaDetailsHydrationProgress&)>;

} // namespace kestrum
