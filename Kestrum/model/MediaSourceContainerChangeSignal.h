#pragma once

#include <QHash>

namespace kestrum {

// A hint that a source's container tree may differ from its last listing;
// none names the changed containers. A consumer lists again.
enum class MediaSourceContainerChangeSignal {
    containersMayHaveChanged,
    countsMayHaveChanged,          // asset counts may differ
    connectionStateMayHaveChanged, // availability or access may differ
    reset,                         // everything may differ
};

inline size_t qHash(MediaSourceContainerChangeSignal signal, size_t seed = 0) noexcept
{
    return ::qHash(int(signal), seed);
}

} // namespace kestrum
