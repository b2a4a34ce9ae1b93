#pragma once

#include "Kestrum/model/CullableRef.h"
#include "Kestrum/model/MediaEndpointMutationID.h"

#include <memory>
#include <optional>
#include <vector>

namespace kestrum {

// One notice that something on an endpoint may have changed. A signal never
// carries new data, only what may need to be read again.
//
// The four list cases name items; `attributedToMutation` wraps another signal
// (held by a shared immutable box, so signals nest to any depth) together
// with the mutation that caused it. Values are immutable and built through
// the static functions named after the cases.
class MediaEndpointChangeSignal {
public:
    enum class Kind {
        cullablesMayHaveChanged,              // any item may have appeared, disappeared or changed
        reset,                                // everything derived from the endpoint may be stale
        cullableRefsMayHaveChanged,           // the named items (loaded or not) may have changed their files
        cullableMetadataRefsMayHaveChanged,   // the metadata of the named items (loaded or not) may have changed
        loadedCullablesMayHaveChanged,        // the named, already loaded items may have changed
        loadedCullableMetadataMayHaveChanged, // the metadata of the named, already loaded items may have changed
        detailsMayHaveChanged,                // the details of any item may have changed
        containersMayHaveChanged,             // containers or memberships may have changed
        attributedToMutation,                 // the inner signal, caused by the identified mutation
    };

    static MediaEndpointChangeSignal cullablesMayHaveChanged()
    {
        return MediaEndpointChangeSignal(Kind::cullablesMayHaveChanged);
    }
    static MediaEndpointChangeSignal reset() { return MediaEndpointChangeSignal(Kind::reset); }
    static MediaEndpointChangeSignal cullableRefsMayHaveChanged(std::vector<CullableRef> refs);
    static MediaEndpointChangeSignal cullableMetadataRefsMayHaveChanged(std::vector<CullableRef> refs);
    static MediaEndpointChangeSignal loadedCullablesMayHaveChanged(std::vector<CullableRef> refs);
    static MediaEndpointChangeSignal loadedCullableMetadataMayHaveChanged(std::vector<CullableRef> refs);
    static MediaEndpointChangeSignal detailsMayHaveChanged()
    {
        return MediaEndpointChangeSignal(Kind::detailsMayHaveChanged);
    }
    static MediaEndpointChangeSignal containersMayHaveChanged()
    {
        return MediaEndpointChangeSignal(Kind::containersMayHaveChanged);
    }
    static MediaEndpointChangeSignal attributedToMutation(MediaEndpointMutationID mutationID,
                                                          MediaEndpointChangeSignal signal);

    Kind kind() const { return kind_; }

    // The payload of the four list cases; empty for every other case.
    const std::vector<CullableRef>& refs() const { return refs_; }
    // The mutation of an `attributedToMutation` signal; nothing otherwise.
    const std::optional<MediaEndpointMutationID>& mutationID() const { return mutationID_; }
    // The inner signal of an `attributedToMutation` signal; null otherwise.
    const MediaEndpointChangeSignal* attributedSignal() const { return inner_.get(); }

    // The item references the signal names: the payload list of a list case
    // (in order, duplicates kept), the inner signal's references for an
    // attributed one, else an empty list.
    std::vector<CullableRef> cullableRefs() const;

    // Same case and equal payloads: lists in order, attributed signals by
    // identifier and inner signal.
    friend bool operator==(const MediaEndpointChangeSignal& a, const MediaEndpointChangeSignal& b);

private:
    explicit MediaEndpointChangeSignal(Kind kind, std::vector<CullableRef> refs = {});

    Kind kind_;
    std::vector<CullableRef> refs_;
    std::optional<MediaEndpointMutationID> mutationID_;
    std::shared_ptr<const MediaEndpointChangeSignal> inner_;
};

} // namespace kestrum
