#include "app/culling/CullingMetadataPatches.h"

#include "Kestrum/xmp/XMPPayloadSerializer.h"

#include <algorithm>

namespace vantrel::cullingcommand {

namespace {

using kestrum::ColorLabel;
using kestrum::SessionCullable;
using kestrum::XMPPayloadPatch;

template <class... Ts> struct Overloaded : Ts... {
    using Ts::operator()...;
};

std::int64_t ratingOf(const SessionCullable& item)
{
    const auto* payload = item.payload();
    return payload ? payload->workflow.rating.value_or(0) : 0;
}

bool isRejected(const SessionCullable& item)
{
    return item.isRejected();
}

ColorLabel labelOf(const SessionCullable& item)
{
    const auto* payload = item.payload();
    return payload ? payload->workflow.label.value_or(ColorLabel::none) : ColorLabel::none;
}

bool isFlagged(const SessionCullable& item)
{
    const auto* payload = item.payload();
    return payload && payload->vantrel.isFlagged.value_or(false);
}

bool isFavorite(const SessionCullable& item)
{
    const auto* payload = item.payload();
    return payload && payload->vantrel.isFavorite.value_or(false);
}

template <class Predicate> bool all(const std::vector<SessionCullable>& targets, Predicate predicate)
{
    return std::all_of(targets.begin(), targets.end(), predicate);
}

XMPPayloadPatch rejectPatch()
{
    XMPPayloadPatch patch;
    patch.workflow.rating = kestrum::XMPPatchValue<std::int64_t>::set(-1);
    patch.workflow.label = kestrum::XMPPatchValue<ColorLabel>::set(ColorLabel::none);
    patch.vantrel.isFlagged = kestrum::XMPPatchValue<bool>::set(false);
    patch.vantrel.isFavorite = kestrum::XMPPatchValue<bool>::set(false);
    return patch;
}

XMPPayloadPatch ratingPatch(std::int64_t rating)
{
    XMPPayloadPatch patch;
    patch.workflow.rating = kestrum::XMPPatchValue<std::int64_t>::set(rating);
    return patch;
}

// A non-negative rating is written as it is, a negative one rejects.
XMPPayloadPatch ratingOrRejectPatch(int rating)
{
    return rating < 0 ? rejectPatch() : ratingPatch(rating);
}

XMPPayloadPatch labelPatch(ColorLabel label)
{
    XMPPayloadPatch patch;
    patch.workflow.label = kestrum::XMPPatchValue<ColorLabel>::set(label);
    return patch;
}

XMPPayloadPatch flagPatch(bool flagged)
{
    XMPPayloadPatch patch;
    patch.vantrel.isFlagged = kestrum::XMPPatchValue<bool>::set(flagged);
    return patch;
}

XMPPayloadPatch favoritePatch(bool favorite)
{
    XMPPayloadPatch patch;
    patch.vantrel.isFavorite = kestrum::XMPPatchValue<bool>::set(favorite);
    return patch;
}

// The same patch for every target; with `unrejects` a rejected target's
// rating also becomes 0.
std::vector<kestrum::MetadataUpdate> forAll(const std::vector<SessionCullable>& targets, const XMPPayloadPatch& patch,
                                            bool unrejects, const kestrum::XMPWritePolicy& writePolicy)
{
    std::vector<kestrum::MetadataUpdate> updates;
    updates.reserve(targets.size());
    for (const SessionCullable& target : targets) {
        XMPPayloadPatch itemPatch = patch;
        if (unrejects && isRejected(target))
            itemPatch.workflow.rating = kestrum::XMPPatchValue<std::int64_t>::set(0);
        updates.push_back(
            kestrum::MetadataUpdate{target.cullable.ref, std::move(itemPatch), writePolicy, std::nullopt});
    }
    return updates;
}

// The commands that can change a colour label: a label write, and every
// way of rejecting (which clears it).
bool changesColorLabel(const CullingActionCommand& command)
{
    return std::visit(Overloaded{
                          [](const SetReject& c) { return c.value; },
                          [](const SetRating& c) { return c.rating < 0; },
                          [](const ToggleRating& c) { return c.rating < 0; },
                          [](const SetColorLabel&) { return true; },
                          [](const ToggleColorLabel&) { return true; },
                          [](const ToggleReject&) { return true; },
                          [](const auto&) { return false; },
                      },
                      command);
}

// The commands that can change the favourite mark.
bool changesFavorite(const CullingActionCommand& command)
{
    return std::visit(Overloaded{
                          [](const SetReject& c) { return c.value; },
                          [](const SetFavorite&) { return true; },
                          [](const SetRating& c) { return c.rating < 0; },
                          [](const ToggleRating& c) { return c.rating < 0; },
                          [](const ToggleReject&) { return true; },
                          [](const ToggleFavorite&) { return true; },
                          [](const auto&) { return false; },
                      },
                      command);
}

bool isFinderLabelCommand(const CullingActionCommand& command)
{
    return std::holds_alternative<SetFinderLabel>(command);
}

} // namespace

std::vector<kestrum::MetadataUpdate> metadataUpdates(const CullingActionCommand& command,
                                                     const std::vector<SessionCullable>& targets,
                                                     const kestrum::XMPWritePolicy& writePolicy)
{
    if (targets.empty())
        return {};
    return std::visit(
        Overloaded{
            [&](const SetFlag& c) { return forAll(targets, flagPatch(c.value), c.value, writePolicy); },
            [&](const SetFavorite& c) { return forAll(targets, favoritePatch(c.value), c.value, writePolicy); },
            [&](const SetReject& c) {
                if (c.value)
                    return forAll(targets, rejectPatch(), false, writePolicy);
                std::vector<SessionCullable> rejected;
                std::copy_if(targets.begin(), targets.end(), std::back_inserter(rejected), isRejected);
                return forAll(rejected, ratingPatch(0), false, writePolicy);
            },
            [&](const SetRating& c) { return forAll(targets, ratingOrRejectPatch(c.rating), false, writePolicy); },
            [&](const ToggleRating& c) {
                const bool allHaveIt = all(targets, [&](const SessionCullable& t) { return ratingOf(t) == c.rating; });
                return forAll(targets, allHaveIt ? ratingPatch(0) : ratingOrRejectPatch(c.rating), false, writePolicy);
            },
            [&](const SetColorLabel& c) { return forAll(targets, labelPatch(c.label), true, writePolicy); },
            [&](const ToggleColorLabel& c) {
                const bool allHaveIt = all(targets, [&](const SessionCullable& t) { return labelOf(t) == c.label; });
                return forAll(targets, labelPatch(allHaveIt ? ColorLabel::none : c.label), true, writePolicy);
            },
            [&](const SetFinderLabel&) { return std::vector<kestrum::MetadataUpdate>{}; },
            [&](const ToggleFlag&) { return forAll(targets, flagPatch(!all(targets, isFlagged)), true, writePolicy); },
            [&](const ToggleFavorite&) {
                return forAll(targets, favoritePatch(!all(targets, isFavorite)), true, writePolicy);
            },
            [&](const ToggleReject&) {
                return forAll(targets, all(targets, isRejected) ? ratingPatch(0) : rejectPatch(), false, writePolicy);
            },
        },
        command);
}

std::vector<SessionCullable> optimisticSnapshots(const CullingActionCommand& command,
                                                 const std::vector<SessionCullable>& targets)
{
    // The policy says where the metadata is written, not what it holds.
    const auto updates = metadataUpdates(command, targets, kestrum::XMPWritePolicy::sidecarOnly);
    QHash<kestrum::CullableRef, XMPPayloadPatch> patches;
    for (const kestrum::MetadataUpdate& update : updates)
        patches.insert(update.ref, update.patch);
    std::vector<SessionCullable> snapshots;
    for (const SessionCullable& target : targets) {
        if (auto snapshot = optimisticSnapshot(target, patches))
            snapshots.push_back(std::move(*snapshot));
    }
    return snapshots;
}

std::optional<SessionCullable> optimisticSnapshot(const SessionCullable& target,
                                                  const QHash<kestrum::CullableRef, XMPPayloadPatch>& patches)
{
    const auto patch = patches.constFind(target.cullable.ref);
    if (patch == patches.constEnd())
        return std::nullopt;
    const std::optional<kestrum::CullableDetails> oldDetails = target.details.toOptional();
    const std::optional<kestrum::CullableMetadata>& oldMetadata =
        oldDetails ? oldDetails->metadata : std::optional<kestrum::CullableMetadata>{};

    kestrum::XMPPayload present;
    if (oldMetadata)
        present = oldMetadata->payload;
    else
        present.iptcExtension = makeEmptyIPTCExtension();

    kestrum::CullableMetadata metadata;
    metadata.ref = target.cullable.ref;
    metadata.payload = kestrum::applying(present, *patch);
    if (oldMetadata)
        metadata.layers = oldMetadata->layers;

    kestrum::CullableDetails details;
    details.ref = target.cullable.ref;
    details.metadata = std::move(metadata);
    if (oldDetails) {
        details.exif = oldDetails->exif;
        details.rawEXIF = oldDetails->rawEXIF;
        details.video = oldDetails->video;
    }
    return SessionCullable(target.cullable, std::move(details), target.detailsAreComplete);
}

kestrum::MediaActivityAction activityAction(const CullingActionCommand& command,
                                            const std::vector<SessionCullable>& targets)
{
    using Action = kestrum::MediaActivityAction;
    return std::visit(Overloaded{
                          [](const SetFlag& c) { return Action::flagged(c.value); },
                          [](const SetReject& c) { return Action::rating(c.value ? -1 : 0); },
                          [](const SetFavorite& c) { return Action::favorite(c.value); },
                          [](const SetRating& c) { return Action::rating(c.rating); },
                          [&](const ToggleRating& c) {
                              const bool allHaveIt =
                                  all(targets, [&](const SessionCullable& t) { return ratingOf(t) == c.rating; });
                              return Action::rating(allHaveIt ? 0 : c.rating);
                          },
                          [](const SetColorLabel& c) { return Action::colorLabel(c.label); },
                          [&](const ToggleColorLabel& c) {
                              const bool allHaveIt =
                                  all(targets, [&](const SessionCullable& t) { return labelOf(t) == c.label; });
                              return Action::colorLabel(allHaveIt ? ColorLabel::none : c.label);
                          },
                          [](const SetFinderLabel& c) { return Action::finderLabel(c.label); },
                          [&](const ToggleFlag&) { return Action::flagged(!all(targets, isFlagged)); },
                          [&](const ToggleReject&) { return Action::rating(all(targets, isRejected) ? 0 : -1); },
                          [&](const ToggleFavorite&) { return Action::favorite(!all(targets, isFavorite)); },
                      },
                      command);
}

kestrum::FinderLabel finderLabelForColorLabel(std::optional<ColorLabel> label)
{
    return label ? kestrum::finderLabelFromColorLabel(*label) : kestrum::FinderLabel::none;
}

std::vector<std::pair<kestrum::CullableRef, kestrum::FinderLabel>>
finderLabelTargets(const std::vector<kestrum::MetadataUpdate>& updates)
{
    std::vector<std::pair<kestrum::CullableRef, kestrum::FinderLabel>> targets;
    for (const kestrum::MetadataUpdate& update : updates) {
        const auto& label = update.patch.workflow.label;
        if (label.isUnchanged())
            continue;
        const kestrum::FinderLabel finderLabel =
            label.isSet() ? finderLabelForColorLabel(label.value()) : kestrum::FinderLabel::none;
        const auto existing =
            std::find_if(targets.begin(), targets.end(), [&](const auto& entry) { return entry.first == update.ref; });
        if (existing != targets.end())
            existing->second = finderLabel;
        else
            targets.emplace_back(update.ref, finderLabel);
    }
    return targets;
}

bool affectsPredicate(const kestrum::FilterPredicate& predicate, const CullingActionCommand& command)
{
    using Kind = kestrum::FilterPredicate::Kind;
    switch (predicate.kind()) {
    case Kind::rating:
    case Kind::rejected:
    case Kind::flagged:
    case Kind::unflagged:
        return !isFinderLabelCommand(command);
    case Kind::colorLabel:
        return changesColorLabel(command);
    case Kind::favorited:
    case Kind::unfavorited:
        return changesFavorite(command);
    case Kind::finderTag:
        return isFinderLabelCommand(command);
    case Kind::negation:
        return predicate.inner() && affectsPredicate(*predicate.inner(), command);
    default:
        return false;
    }
}

bool affectsSort(kestrum::SortKey sortKey, const CullingActionCommand& command)
{
    switch (sortKey) {
    case kestrum::SortKey::rating:
    case kestrum::SortKey::flagStatus:
        return !isFinderLabelCommand(command);
    case kestrum::SortKey::colorLabel:
        return changesColorLabel(command);
    case kestrum::SortKey::favoriteStatus:
        return changesFavorite(command);
    default:
        return false;
    }
}

bool affectsQuery(const std::vector<kestrum::FilterGroup>& groups, kestrum::SortKey sortKey,
                  const CullingActionCommand& command)
{
    for (const kestrum::FilterGroup& group : groups) {
        for (const kestrum::FilterPredicate& predicate : group.predicates) {
            if (affectsPredicate(predicate, command))
                return true;
        }
    }
    return affectsSort(sortKey, command);
}

} // namespace vantrel::cullingcommand

namespace vantrel {

kestrum::IPTCExtension makeEmptyIPTCExtension()
{
    return kestrum::IPTCExtension{};
}

} // namespace vantrel
