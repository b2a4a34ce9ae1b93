#include "Kestrum/session/MediaSession.h"

#include "Kestrum/core/TextCompare.h"
#include "Kestrum/stacks/AutoStackPlanner.h"
#include "Kestrum/stacks/StackMutationPlanner.h"

#include <QStringList>

#include <algorithm>

namespace kestrum {

namespace {

// The text shown and recorded for a planning failure.
QString stackFailureText(StackMutationFailureReason reason)
{
    using R = StackMutationFailureReason;
    switch (reason) {
    case R::duplicateRefs:
        return QStringLiteral("The stack selection contains duplicate cullables.");
    case R::emptyInput:
        return QStringLiteral("No cullables were selected.");
    case R::tooFewMembers:
        return QStringLiteral("A stack requires at least two cullables.");
    case R::emptyStackID:
        return QStringLiteral("The stack identifier is missing.");
    case R::stackAlreadyExists:
        return QStringLiteral("The stack already exists.");
    case R::stackNotFound:
        return QStringLiteral("The stack could not be found.");
    case R::notLoaded:
        return QStringLiteral("A selected cullable is no longer loaded.");
    case R::detailsUnavailable:
        return QStringLiteral("Stack metadata is unavailable.");
    case R::detailsHydrationIncomplete:
        return QStringLiteral("Stack metadata has not finished loading.");
    case R::refsNotInSameStack:
        return QStringLiteral("The selected cullables are not in the same stack.");
    case R::refNotStacked:
        return QStringLiteral("A selected cullable is not stacked.");
    case R::sameSourceAndTargetStack:
        return QStringLiteral("The source and destination stacks are the same.");
    }
    return {};
}

// The distinct texts of the failures, in plain text order, joined by spaces.
QString stackFailuresMessage(const std::vector<StackMutationFailure>& failures)
{
    QStringList texts;
    for (const auto& failure : failures) {
        const auto text = stackFailureText(failure.reason);
        if (!texts.contains(text))
            texts.append(text);
    }
    std::sort(texts.begin(), texts.end());
    return texts.join(QLatin1Char(' '));
}

// The update that gives an item its new stack fields and leaves the rest.
MetadataUpdate stackFieldsUpdate(const StackMetadataAssignment& assignment, const XMPWritePolicy& writePolicy)
{
    XMPPayloadPatch patch;
    if (assignment.stackID && assignment.stackPosition) {
        patch.vantrel.stackId = XMPPatchValue<QString>::set(*assignment.stackID);
        patch.vantrel.stackPosition = XMPPatchValue<std::int64_t>::set(*assignment.stackPosition);
    } else {
        patch.vantrel.stackId = XMPPatchValue<QString>::remove();
        patch.vantrel.stackPosition = XMPPatchValue<std::int64_t>::remove();
    }
    return MetadataUpdate{assignment.ref, std::move(patch), writePolicy, std::nullopt};
}

} // namespace

StackMutationResult MediaSession::applyStackMutation(const StackMutation& mutation,
                                                     const std::optional<std::unordered_set<CullableRef>>& scope,
                                                     ImageAssetPreference assetPreference,
                                                     const XMPWritePolicy& writePolicy, std::stop_token stop)
{
    const auto updateStack = MediaActivityAction::of(MediaActivityAction::Kind::updateStack);
    SessionLock lock(mutex_);
    auto items = currentCullables();
    if (scope) {
        std::erase_if(items, [&](const SessionCullable& item) { return !scope->contains(item.cullable.ref); });
    }

    // Planning needs every item's stack fields: items whose details are
    // still being read refuse the edit (items whose read failed do not).
    std::vector<StackMutationFailure> failures;
    for (const auto& item : items) {
        if (!item.details && !detailReadFailures_.contains(item.cullable.ref))
            failures.push_back(StackMutationFailure{item.cullable.ref, std::nullopt,
                                                    StackMutationFailureReason::detailsHydrationIncomplete});
    }
    std::stable_sort(failures.begin(), failures.end(), [](const auto& a, const auto& b) {
        return localizedStandardLess(a.ref->rawValue, b.ref->rawValue);
    });

    std::optional<StackMutationPlan> plan;
    if (failures.empty()) {
        auto planned = StackMutationPlanner::plan(mutation, items);
        failures = std::move(planned.failures);
        if (failures.empty())
            plan = std::move(planned.plan);
    }

    if (!plan) {
        std::vector<CullableRef> affected;
        for (const auto& failure : failures) {
            if (failure.ref)
                affected.push_back(*failure.ref);
        }
        if (affected.empty())
            affected = mutation.refs();
        recordCommandOutcome(lock, updateStack, affected, MediaActivityStatus::failed, stackFailuresMessage(failures));
        return StackMutationResult{std::nullopt, std::move(failures)};
    }

    if (plan->assignments.empty()) {
        recordCommandOutcome(lock, updateStack, mutation.refs(), MediaActivityStatus::skipped,
                             QStringLiteral("No stack changes were needed."));
        return StackMutationResult{MediaEndpointOperationResult{}, {}};
    }

    std::vector<MetadataUpdate> updates;
    updates.reserve(plan->assignments.size());
    for (const auto& assignment : plan->assignments)
        updates.push_back(stackFieldsUpdate(assignment, writePolicy));
    lock.unlock();
    return StackMutationResult{updateMetadata(updates, assetPreference, updateStack, stop), {}};
}

StackMutationResult MediaSession::applyStackMutation(const StackMutation& mutation,
                                                     ImageAssetPreference assetPreference,
                                                     const XMPWritePolicy& writePolicy, std::stop_token stop)
{
    return applyStackMutation(mutation, std::optional<std::unordered_set<CullableRef>>{}, assetPreference, writePolicy,
                              stop);
}

StackMutationResult MediaSession::applyStackMutation(const StackMutation& mutation,
                                                     const std::unordered_set<CullableRef>& scope,
                                                     ImageAssetPreference assetPreference,
                                                     const XMPWritePolicy& writePolicy, std::stop_token stop)
{
    return applyStackMutation(mutation, std::optional<std::unordered_set<CullableRef>>(scope), assetPreference,
                              writePolicy, stop);
}

StackMutationResult MediaSession::createStack(const std::vector<CullableRef>& members, const QString& stackID,
                                              ImageAssetPreference assetPreference, const XMPWritePolicy& writePolicy,
                                              std::stop_token stop)
{
    return applyStackMutation(StackMutation::create(stackID, members), assetPreference, writePolicy, stop);
}

StackMutationResult MediaSession::addToStack(const std::vector<CullableRef>& refs, const QString& stackID,
                                             std::optional<std::int64_t> atPosition,
                                             ImageAssetPreference assetPreference, const XMPWritePolicy& writePolicy,
                                             std::stop_token stop)
{
    return applyStackMutation(StackMutation::add(refs, stackID, atPosition), assetPreference, writePolicy, stop);
}

StackMutationResult MediaSession::removeFromStacks(const std::vector<CullableRef>& refs,
                                                   ImageAssetPreference assetPreference,
                                                   const XMPWritePolicy& writePolicy, std::stop_token stop)
{
    return applyStackMutation(StackMutation::remove(refs), assetPreference, writePolicy, stop);
}

StackMutationResult MediaSession::reorderStackMembers(const std::vector<CullableRef>& refs, std::int64_t toPosition,
                                                      ImageAssetPreference assetPreference,
                                                      const XMPWritePolicy& writePolicy, std::stop_token stop)
{
    return applyStackMutation(StackMutation::reorder(refs, toPosition), assetPreference, writePolicy, stop);
}

StackMutationResult MediaSession::dissolveStack(const QString& stackID, ImageAssetPreference assetPreference,
                                                const XMPWritePolicy& writePolicy, std::stop_token stop)
{
    return applyStackMutation(StackMutation::dissolve(stackID), assetPreference, writePolicy, stop);
}

StackMutationResult MediaSession::mergeStacks(const QString& source, const QString& target,
                                              ImageAssetPreference assetPreference, const XMPWritePolicy& writePolicy,
                                              std::stop_token stop)
{
    return applyStackMutation(StackMutation::merge(source, target), assetPreference, writePolicy, stop);
}

AutoStackProposal MediaSession::previewAutoStack(const AutoStackScope& scope, double timeGap,
                                                 std::int64_t minimumStackSize,
                                                 AutoStackExistingStackPolicy existingStackPolicy) const
{
    std::lock_guard lock(mutex_);
    return AutoStackPlanner::propose(currentCullables(), scope, minimumStackSize, existingStackPolicy, timeGap);
}

std::vector<StackMutationResult> MediaSession::applyAutoStackProposal(const AutoStackProposal& proposal,
                                                                      ImageAssetPreference assetPreference,
                                                                      const XMPWritePolicy& writePolicy,
                                                                      const std::function<QString()>& stackIDProvider,
                                                                      std::stop_token stop)
{
    std::vector<StackMutationResult> results;
    results.reserve(proposal.groups.size());
    for (const auto& group : proposal.groups)
        results.push_back(createStack(group, stackIDProvider(), assetPreference, writePolicy, stop));
    return results;
}

} // namespace kestrum
