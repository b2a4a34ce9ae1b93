#include "app/culling/CullingMetadataPatches.h"

#include "Kestrum/model/MediaEndpointID.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vantrel {
namespace culling_patches_tests {

using kestrum::ColorLabel;
using kestrum::FilterPredicate;
using kestrum::MetadataUpdate;
using kestrum::SessionCullable;
using kestrum::SortKey;
using kestrum::XMPPayloadPatch;
using namespace cullingcommand;

// The culling state of a test item; nothing at all means no metadata.
struct State {
    std::optional<std::int64_t> rating;
    std::optional<ColorLabel> label;
    std::optional<bool> flagged;
    std::optional<bool> favorite;
};

SessionCullable item(const QString& name, std::optional<State> state = std::nullopt)
{
    kestrum::Cullable cullable;
    cullable.ref = kestrum::CullableRef{kestrum::MediaEndpointID{QStringLiteral("test")}, name};
    cullable.baseName = name;
    if (!state)
        return SessionCullable(std::move(cullable));
    kestrum::CullableMetadata metadata;
    metadata.ref = cullable.ref;
    metadata.payload.workflow.rating = state->rating;
    metadata.payload.workflow.label = state->label;
    metadata.payload.vantrel.isFlagged = state->flagged;
    metadata.payload.vantrel.isFavorite = state->favorite;
    kestrum::CullableDetails details;
    details.ref = cullable.ref;
    details.metadata = std::move(metadata);
    return SessionCullable(std::move(cullable), std::move(details));
}

// A patch as a short text: "r=3 l=Red f=1 v=0" for the fields it sets
// ("r=-" for a delete); the other fields must be unchanged.
std::string describe(const XMPPayloadPatch& patch)
{
    XMPPayloadPatch others = patch;
    others.workflow.rating = {};
    others.workflow.label = {};
    others.vantrel.isFlagged = {};
    others.vantrel.isFavorite = {};
    if (!others.isEmpty())
        return "touches other fields";
    std::string text;
    auto add = [&text](const char* name, const auto& value, auto show) {
        if (value.isUnchanged())
            return;
        text += (text.empty() ? "" : " ") + std::string(name) + "=" + (value.isDelete() ? "-" : show(value.value()));
    };
    add("r", patch.workflow.rating, [](std::int64_t v) { return std::to_string(v); });
    add("l", patch.workflow.label,
        [](ColorLabel v) { return v == ColorLabel::none ? std::string("none") : kestrum::toString(v).toStdString(); });
    add("f", patch.vantrel.isFlagged, [](bool v) { return std::string(v ? "1" : "0"); });
    add("v", patch.vantrel.isFavorite, [](bool v) { return std::string(v ? "1" : "0"); });
    return text;
}

// "a: r=3; b: r=3": the updates in order, by item name.
std::string describe(const std::vector<MetadataUpdate>& updates)
{
    std::string text;
    for (const MetadataUpdate& update : updates)
        text += (text.empty() ? "" : "; ") + update.ref.rawValue.toStdString() + ": " + describe(update.patch);
    return text;
}

const State unrated{};
const State rejected{-1, ColorLabel::red, true, true};
const State rated3{3, std::nullopt, std::nullopt, std::nullopt};
const State rated2{2, std::nullopt, std::nullopt, std::nullopt};
const State red{std::nullopt, ColorLabel::red, std::nullopt, std::nullopt};
const State flagged{std::nullopt, std::nullopt, true, std::nullopt};
const State flaggedAndRejected{-1, std::nullopt, true, std::nullopt};
const State favorite{std::nullopt, std::nullopt, std::nullopt, true};

struct UpdateCase {
    const char* name;
    CullingActionCommand command;
    std::vector<std::optional<State>> targets; // items a, b, c, … in order
    std::string updates;
    kestrum::MediaActivityAction action;
};

TEST(CullingMetadataPatches, CommandsBecomeOneUpdatePerItemThatNeedsAWrite)
{
    using Action = kestrum::MediaActivityAction;
    const std::vector<UpdateCase> cases = {
        {"flag un-rejects", SetFlag{true}, {rejected, unrated}, "a: r=0 f=1; b: f=1", Action::flagged(true)},
        {"unflag keeps a reject", SetFlag{false}, {flaggedAndRejected}, "a: f=0", Action::flagged(false)},
        {"favourite un-rejects", SetFavorite{true}, {rejected}, "a: r=0 v=1", Action::favorite(true)},
        {"unfavourite changes only the mark", SetFavorite{false}, {rejected}, "a: v=0", Action::favorite(false)},
        {"reject clears the rest",
         SetReject{true},
         {red, std::nullopt},
         "a: r=-1 l=none f=0 v=0; b: r=-1 l=none f=0 v=0",
         Action::rating(-1)},
        {"un-reject only the rejected",
         SetReject{false},
         {rated3, rejected, std::nullopt},
         "b: r=0",
         Action::rating(0)},
        {"un-reject with none rejected", SetReject{false}, {rated3, unrated}, "", Action::rating(0)},
        {"negative rating rejects", SetRating{-3}, {favorite}, "a: r=-1 l=none f=0 v=0", Action::rating(-3)},
        {"rating replaces a reject", SetRating{4}, {rejected}, "a: r=4", Action::rating(4)},
        {"toggle rating back", ToggleRating{3}, {rated3, rated3}, "a: r=0; b: r=0", Action::rating(0)},
        {"toggle rating on a mix", ToggleRating{3}, {rated3, rated2}, "a: r=3; b: r=3", Action::rating(3)},
        {"toggle rating 0 on unrated", ToggleRating{0}, {std::nullopt, unrated}, "a: r=0; b: r=0", Action::rating(0)},
        {"toggle -1 on rejected",
         ToggleRating{-1},
         {rejected, flaggedAndRejected},
         "a: r=0; b: r=0",
         Action::rating(0)},
        {"toggle -1 on a mix",
         ToggleRating{-1},
         {rejected, rated3},
         "a: r=-1 l=none f=0 v=0; b: r=-1 l=none f=0 v=0",
         Action::rating(-1)},
        {"label un-rejects",
         SetColorLabel{ColorLabel::none},
         {rejected},
         "a: r=0 l=none",
         Action::colorLabel(ColorLabel::none)},
        {"toggle label on a mix",
         ToggleColorLabel{ColorLabel::red},
         {red, std::nullopt},
         "a: l=Red; b: l=Red",
         Action::colorLabel(ColorLabel::red)},
        {"toggle label back",
         ToggleColorLabel{ColorLabel::red},
         {red, rejected},
         "a: l=none; b: r=0 l=none",
         Action::colorLabel(ColorLabel::none)},
        {"toggle flag on a mix", ToggleFlag{}, {flagged, std::nullopt}, "a: f=1; b: f=1", Action::flagged(true)},
        {"toggle flag back un-rejects",
         ToggleFlag{},
         {flagged, flaggedAndRejected},
         "a: f=0; b: r=0 f=0",
         Action::flagged(false)},
        {"toggle favourite on a mix", ToggleFavorite{}, {favorite, unrated}, "a: v=1; b: v=1", Action::favorite(true)},
        {"toggle favourite back", ToggleFavorite{}, {favorite, favorite}, "a: v=0; b: v=0", Action::favorite(false)},
        {"toggle reject on a mix",
         ToggleReject{},
         {rejected, flagged},
         "a: r=-1 l=none f=0 v=0; b: r=-1 l=none f=0 v=0",
         Action::rating(-1)},
        {"toggle reject back", ToggleReject{}, {rejected, flaggedAndRejected}, "a: r=0; b: r=0", Action::rating(0)},
        {"file label writes no metadata",
         SetFinderLabel{kestrum::FinderLabel::green},
         {red},
         "",
         Action::finderLabel(kestrum::FinderLabel::green)},
    };
    for (const UpdateCase& testCase : cases) {
        std::vector<SessionCullable> targets;
        for (std::size_t i = 0; i < testCase.targets.size(); ++i)
            targets.push_back(item(QString(QChar('a' + int(i))), testCase.targets[i]));
        const auto updates = metadataUpdates(testCase.command, targets, kestrum::XMPWritePolicy::embeddedDNG);
        EXPECT_EQ(describe(updates), testCase.updates) << testCase.name;
        for (const MetadataUpdate& update : updates) {
            EXPECT_EQ(update.writePolicy, kestrum::XMPWritePolicy::embeddedDNG) << testCase.name;
            EXPECT_FALSE(update.knownAssetRefs) << testCase.name;
        }
        EXPECT_EQ(activityAction(testCase.command, targets), testCase.action) << testCase.name;
    }
    EXPECT_TRUE(metadataUpdates(SetFlag{true}, {}, kestrum::XMPWritePolicy::sidecarOnly).empty());
}

TEST(CullingMetadataPatches, OptimisticItemsCarryThePatchAndKeepTheRestOfTheItem)
{
    SessionCullable loaded = item(QStringLiteral("a"), red);
    kestrum::CullableDetails details = *loaded.details;
    details.exif = kestrum::MediaAssetEXIFData{};
    details.exif->data.iso = 400;
    details.metadata->layers = {
        kestrum::XMPMetadataLayer{kestrum::XMPMetadataSource::sidecar(kestrum::MediaAssetRef{})}};
    details.metadata->payload.iptcCore.headline = QStringLiteral("Harbour");
    loaded = SessionCullable(loaded.cullable, details, false);
    const SessionCullable bare = item(QStringLiteral("b"));
    const SessionCullable other = item(QStringLiteral("c"), rejected);

    // Un-rejecting leaves c alone: only items that get an update come back.
    const auto shown = optimisticSnapshots(SetReject{true}, {loaded, bare});
    ASSERT_EQ(shown.size(), 2u);
    const auto& payload = shown[0].details->metadata->payload;
    EXPECT_EQ(payload.workflow.rating, -1);
    EXPECT_EQ(payload.workflow.label, ColorLabel::none);
    EXPECT_EQ(payload.vantrel.isFlagged, false);
    EXPECT_EQ(payload.iptcCore.headline, QStringLiteral("Harbour"));
    EXPECT_EQ(shown[0].details->exif->data.iso, 400);
    EXPECT_EQ(shown[0].details->metadata->layers.size(), 1u);
    EXPECT_FALSE(shown[0].detailsAreComplete);
    EXPECT_EQ(shown[0].cullable, loaded.cullable);

    // An item without metadata gets metadata holding the patched fields only.
    kestrum::XMPPayload expected;
    expected.workflow.rating = -1;
    expected.workflow.label = ColorLabel::none;
    expected.vantrel.isFlagged = false;
    expected.vantrel.isFavorite = false;
    EXPECT_EQ(shown[1].details->metadata->payload, expected);
    EXPECT_TRUE(shown[1].details->metadata->layers.empty());
    EXPECT_FALSE(shown[1].details->exif);

    EXPECT_EQ(optimisticSnapshots(SetReject{false}, {loaded, other}).size(), 1u);
    EXPECT_TRUE(optimisticSnapshots(SetFinderLabel{kestrum::FinderLabel::red}, {loaded}).empty());
    EXPECT_FALSE(optimisticSnapshot(loaded, {}));
}

TEST(CullingMetadataPatches, FileLabelsFollowTheWrittenColourLabels)
{
    const std::vector<SessionCullable> targets = {item(QStringLiteral("a"), red), item(QStringLiteral("b"))};
    const auto policy = kestrum::XMPWritePolicy::sidecarOnly;
    using Targets = std::vector<std::pair<kestrum::CullableRef, kestrum::FinderLabel>>;
    EXPECT_EQ(finderLabelTargets(metadataUpdates(SetColorLabel{ColorLabel::green}, targets, policy)),
              (Targets{{targets[0].cullable.ref, kestrum::FinderLabel::green},
                       {targets[1].cullable.ref, kestrum::FinderLabel::green}}));
    EXPECT_EQ(finderLabelTargets(metadataUpdates(SetReject{true}, {targets[0]}, policy)),
              (Targets{{targets[0].cullable.ref, kestrum::FinderLabel::none}}));
    EXPECT_TRUE(finderLabelTargets(metadataUpdates(SetFlag{true}, targets, policy)).empty());

    // A deleted label clears the file label; a later update of the same item wins.
    MetadataUpdate removed{targets[0].cullable.ref, {}, policy, std::nullopt};
    removed.patch.workflow.label = kestrum::XMPPatchValue<ColorLabel>::remove();
    MetadataUpdate purple = removed;
    purple.patch.workflow.label = kestrum::XMPPatchValue<ColorLabel>::set(ColorLabel::purple);
    EXPECT_EQ(finderLabelTargets({purple, removed}), (Targets{{targets[0].cullable.ref, kestrum::FinderLabel::none}}));
    EXPECT_EQ(finderLabelTargets({removed, purple}),
              (Targets{{targets[0].cullable.ref, kestrum::FinderLabel::purple}}));
}

TEST(CullingMetadataPatches, QueryImpactDependsOnTheCommandAlone)
{
    const FilterPredicate rating = FilterPredicate::rating(kestrum::Comparison::gte, 3);
    const FilterPredicate label = FilterPredicate::colorLabel(ColorLabel::red);
    const FilterPredicate favorited = FilterPredicate::favorited();
    const FilterPredicate finderTag = FilterPredicate::finderTag(kestrum::FinderLabel::red);
    const FilterPredicate keyword = FilterPredicate::keyword(QStringLiteral("sea"));
    const FilterPredicate notRating = FilterPredicate::negation(rating);

    struct Case {
        const char* name;
        FilterPredicate predicate;
        CullingActionCommand command;
        bool affected;
    };
    const std::vector<Case> cases = {
        {"flag vs rating", rating, SetFlag{true}, true},
        {"not(rating) vs flag", notRating, ToggleFlag{}, true},
        {"un-reject vs rating", rating, SetReject{false}, true},
        {"file label vs rating", rating, SetFinderLabel{kestrum::FinderLabel::red}, false},
        {"reject vs label", label, SetReject{true}, true},
        {"un-reject vs label", label, SetReject{false}, false},
        {"negative rating vs label", label, SetRating{-1}, true},
        {"positive rating vs label", label, ToggleRating{2}, false},
        {"flag vs label", label, ToggleFlag{}, false},
        {"unfavourite vs favourite", favorited, SetFavorite{false}, true},
        {"label vs favourite", favorited, SetColorLabel{ColorLabel::red}, false},
        {"toggle reject vs favourite", favorited, ToggleReject{}, true},
        {"file label vs file tag", finderTag, SetFinderLabel{kestrum::FinderLabel::none}, true},
        {"rating vs file tag", finderTag, SetRating{5}, false},
        {"rating vs keyword", keyword, SetRating{5}, false},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(affectsPredicate(testCase.predicate, testCase.command), testCase.affected) << testCase.name;

    kestrum::FilterGroup negatedGroup;
    negatedGroup.predicates = {keyword, notRating};
    negatedGroup.isNegated = true;
    kestrum::FilterGroup keywordOnly;
    keywordOnly.predicates = {keyword};
    EXPECT_TRUE(affectsQuery({negatedGroup}, SortKey::captureDate, SetFlag{true}));
    for (const CullingActionCommand& command :
         std::vector<CullingActionCommand>{SetFlag{true}, SetRating{-1}, ToggleColorLabel{ColorLabel::blue},
                                           SetFinderLabel{kestrum::FinderLabel::blue}})
        EXPECT_FALSE(affectsQuery({keywordOnly}, SortKey::captureDate, command));
    EXPECT_TRUE(affectsQuery({keywordOnly}, SortKey::flagStatus, SetRating{2}));
    EXPECT_FALSE(affectsQuery({keywordOnly}, SortKey::rating, SetFinderLabel{kestrum::FinderLabel::blue}));
    EXPECT_TRUE(affectsQuery({}, SortKey::colorLabel, SetReject{true}));
    EXPECT_FALSE(affectsQuery({}, SortKey::colorLabel, SetFlag{true}));
    EXPECT_TRUE(affectsQuery({}, SortKey::favoriteStatus, ToggleFavorite{}));
}

} // namespace culling_patches_tests
} // namespace vantrel
