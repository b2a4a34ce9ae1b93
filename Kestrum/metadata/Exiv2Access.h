#pragma once

// exiv2 keeps process-wide state and is not safe to call from several
// threads at once. Every use of it in the engine runs inside withExiv2().

#include <functional>

namespace kestrum {

// Runs `body` while holding the one process-wide exiv2 lock, after starting
// exiv2 once per process (its XMP parser, and support for ISO base media
// files such as CR3 and HEIF). Exceptions from `body` pass through with the
// lock released. `body` must not call withExiv2() again.
void withExiv2(const std::function<void()>& body);

} // namespace kestrum
