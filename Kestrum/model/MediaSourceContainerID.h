#pragma once

#include "Kestrum/model/PersistentMediaSourceID.h"

namespace kestrum {

// One container of one source's sidebar tree. `rawValue` is the source's own
// form. Used as a member of sets (the expanded containers).
struct MediaSourceContainerID {
    PersistentMediaSourceID sourceID;
    QString rawValue;

    friend bool operator==(const MediaSourceContainerID&, const MediaSourceContainerID&) = default;
};

// Feeds the source's kind as text, the source's raw value, then `rawValue`.
inline size_t qHash(const MediaSourceContainerID& id, size_t seed = 0) noexcept
{
    return qHashMulti(seed, toString(id.sourceID.kind), id.sourceID.rawValue, id.rawValue);
}

} // namespace kestrum

template <> struct std::hash<kestrum::MediaSourceContainerID> {
    size_t operator()(const kestrum::MediaSourceContainerID& id) const noexcept { return kestrum::qHash(id); }
};
