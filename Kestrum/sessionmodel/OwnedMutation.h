#pragma once

#include "Kestrum/endpoint/MediaEndpointOperationFailure.h"
#include "Kestrum/model/CullableRef.h"
#include "Kestrum/model/MediaEndpointMutationID.h"
#include "Kestrum/sessionmodel/OwnedMutationEffect.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace kestrum {

// A change a session submitted itself, remembered under the source's
// mutation identifier so that the session recognises the change signals its
// own writes cause.
struct OwnedMutation {
    CullableRef ref;
    OwnedMutationEffect effect = OwnedMutationEffect::structural;
    bool isSucceeded = false; // set once the session knows the change was carried out

    friend bool operator==(const OwnedMutation&, const OwnedMutation&) = default;
};

// A session's owned mutations by identifier, and a run's registrations.
using OwnedMutationsByID = std::unordered_map<MediaEndpointMutationID, OwnedMutation>;

// The most owned mutations a session keeps; older ones are dropped.
inline constexpr std::size_t ownedMutationLimit = 1024;

// The functions below keep a session's two records in step: the mutations
// by identifier (`ownedMutations`) and their identifiers in registration
// order (`ownedMutationOrder`, each at most once).

// Stores each registration (replacing a record under the same identifier),
// moves its identifier to the end of the order, then drops the oldest
// identifiers with their records while more than ownedMutationLimit remain.
void registerOwnedMutations(OwnedMutationsByID& ownedMutations, std::vector<MediaEndpointMutationID>& ownedMutationOrder,
                            const OwnedMutationsByID& registrations);

// Removes the identifier's record (when there is one) and every occurrence
// of the identifier from the order, keeping the order of the others.
void forgetOwnedMutation(OwnedMutationsByID& ownedMutations, std::vector<MediaEndpointMutationID>& ownedMutationOrder,
                         const MediaEndpointMutationID& mutationID);

// Settles a metadata run's registrations: a registration whose item the run
// changed successfully, that is not among the failures, and whose identifier
// the session still holds is marked succeeded in `ownedMutations`; every
// other registration is forgotten. A run with no successful refs forgets all
// of its registrations. Only the `ref` of each failure is read.
void settleOwnedMutations(OwnedMutationsByID& ownedMutations, std::vector<MediaEndpointMutationID>& ownedMutationOrder,
                          const OwnedMutationsByID& registrations, const std::vector<CullableRef>& succeededRefs,
                          const std::vector<MediaEndpointOperationFailure>& failures);

} // namespace kestrum
