#pragma once

// The one door to exiv2 in this process.
//
// exiv2 0.27 is not thread-safe: its XMP toolkit, its tag tables and its
// logging share process-wide state. Every piece of code that calls exiv2 —
// reading, writing, even building keys or values — does so inside
// withExiv2(), which initialises the library once (XMP parser, BMFF support
// for CR3 and HEIF) and holds one process-wide lock for the whole call.
//
//     const auto packet = withExiv2([&] {
//         auto image = Exiv2::ImageFactory::open(path);
//         image->readMetadata();
//         return image->xmpPacket();
//     });
//
// The lock is recursive, so a function running inside withExiv2() may call
// another one that also uses it. Keep the work inside short: no file copies,
// child processes or waits on other threads while holding it. exiv2's own
// diagnostics go to the "com.brenvik.kestrumv2.MediaEndpoint" log at debug
// level instead of standard error.
//
// No exiv2 header is included here; callers include <exiv2/exiv2.hpp> in
// their .cpp files.

#include <string>
#include <utility>

namespace Exiv2 {
class Image;
}

namespace kestrum {

// Holds the process-wide exiv2 lock for its lifetime, initialising exiv2
// first when this is the first use in the process.
class Exiv2Lock {
public:
    Exiv2Lock();
    ~Exiv2Lock();
    Exiv2Lock(const Exiv2Lock&) = delete;
    Exiv2Lock& operator=(const Exiv2Lock&) = delete;
};

// Runs `work` with exiv2 initialised and the process-wide lock held, and
// returns what it returns. Exceptions pass through (the lock is released).
template <typename Work> decltype(auto) withExiv2(Work&& work)
{
    const Exiv2Lock lock;
    return std::forward<Work>(work)();
}

// The XMP packet as `image` (its metadata read) stores it. exiv2's
// xmpPacket() otherwise gives a re-encoding of its own model, which
// reorders language alternatives and drops what it does not model;
// TIFF-based files keep theirs in a tag. The re-encoding is the last
// resort. Call inside withExiv2().
std::string storedXMPPacket(Exiv2::Image& image);

} // namespace kestrum
