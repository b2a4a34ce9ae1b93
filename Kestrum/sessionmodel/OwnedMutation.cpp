#include "Kestrum/sessionmodel/OwnedMutation.h"

#include <algorithm>
#include <unordered_set>

namespace kestrum {

void registerOwnedMutations(OwnedMutationsByID& ownedMutations, std::vector<MediaEndpointMutationID>& ownedMutationOrder,
                            const OwnedMutationsByID& registrations)
{
    if (registrations.empty())
        return;
    // One pass over the order instead of one per registration.
    std::erase_if(ownedMutationOrder,
                  [&](const MediaEndpointMutationID& id) { return registrations.contains(id); });
    for (const auto& [id, mutation] : registrations) {
        ownedMutations.insert_or_assign(id, mutation);
        ownedMutationOrder.push_back(id);
    }
    if (ownedMutationOrder.size() > ownedMutationLimit) {
        const auto excess = static_cast<std::ptrdiff_t>(ownedMutationOrder.size() - ownedMutationLimit);
        for (auto it = ownedMutationOrder.begin(); it != ownedMutationOrder.begin() + excess; ++it)
            ownedMutations.erase(*it);
        ownedMutationOrder.erase(ownedMutationOrder.begin(), ownedMutationOrder.begin() + excess);
    }
}

void forgetOwnedMutation(OwnedMutationsByID& ownedMutations, std::vector<MediaEndpointMutationID>& ownedMutationOrder,
                         const MediaEndpointMutationID& mutationID)
{
    ownedMutations.erase(mutationID);
    std::erase(ownedMutationOrder, mutationID);
}

void settleOwnedMutations(OwnedMutationsByID& ownedMutations, std::vector<MediaEndpointMutationID>& ownedMutationOrder,
                          const OwnedMutationsByID& registrations, const std::vector<CullableRef>& succeededRefs,
                          const std::vector<MediaEndpointOperationFailure>& failures)
{
    const std::unordered_set<CullableRef> succeeded(succeededRefs.begin(), succeededRefs.end());
    std::unordered_set<CullableRef> failed;
    for (const MediaEndpointOperationFailure& failure : failures)
        failed.insert(failure.ref);
    for (const auto& [id, mutation] : registrations) {
        auto held = ownedMutations.find(id);
        if (succeeded.contains(mutation.ref) && !failed.contains(mutation.ref) && held != ownedMutations.end())
            held->second.isSucceeded = true;
        else
            forgetOwnedMutation(ownedMutations, ownedMutationOrder, id);
    }
}

} // namespace kestrum
