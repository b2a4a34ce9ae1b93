#include "Kestrum/query/FilterPredicate.h"

#include "Kestrum/sessionmodel/SessionCullable.h"

namespace kestrum {

namespace {

struct PredicateFileKinds {
    bool hasRaw = false;
    bool hasProcessed = false;
};

PredicateFileKinds predicateFileKinds(const Cullable& cullable)
{
    PredicateFileKinds kinds;
    for (const auto& asset : cullable.assets) {
        kinds.hasRaw = kinds.hasRaw || asset.kind == MediaAssetKind::raw;
        kinds.hasProcessed = kinds.hasProcessed || asset.kind == MediaAssetKind::processed;
    }
    return kinds;
}

FilterOutcome outcomeOf(bool holds)
{
    return holds ? FilterOutcome::match : FilterOutcome::noMatch;
}

} // namespace

FilterOutcome FilterPredicate::evaluate(const SessionCullable& item) const
{
    const auto files = predicateFileKinds(item.cullable);
    switch (kind) {
    case Kind::paired:
        return outcomeOf(files.hasRaw && files.hasProcessed);
    case Kind::hasRaw:
        return outcomeOf(files.hasRaw);
    case Kind::hasProcessed:
        return outcomeOf(files.hasProcessed);
    case Kind::rawOnly:
        return outcomeOf(files.hasRaw && !files.hasProcessed);
    case Kind::processedOnly:
        return outcomeOf(files.hasProcessed && !files.hasRaw);
    default:
        break;
    }

    // The payload view: readable only from complete details.
    if (!item.detailsAreComplete || !item.details)
        return FilterOutcome::unknown;
    const XMPPayload* payload = item.details->metadata ? &item.details->metadata->payload : nullptr;
    const auto rating = payload ? payload->workflow.rating : std::nullopt;
    const bool isFlagged = payload && payload->vantrel.isFlagged == true;
    const bool isFavorite = payload && payload->vantrel.isFavorite == true;
    switch (kind) {
    case Kind::flagged:
        return outcomeOf(isFlagged);
    case Kind::unflagged:
        return outcomeOf(!payload || (!isFlagged && (!rating || *rating >= 0)));
    case Kind::rejected:
        return outcomeOf(rating && *rating < 0);
    case Kind::favorited:
        return outcomeOf(isFavorite);
    case Kind::unfavorited:
        return outcomeOf(!isFavorite);
    default:
        return FilterOutcome::noMatch;
    }
}

} // namespace kestrum
