#include "app/state/SelectionFileMetadataUpdates.h"

#include "BinTestItems.h"

#include "Kestrum/query/SelectionFileEntry.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

using kestrum::ColorLabel;
using kestrum::SelectionFileEntry;
using kestrum::SelectionFileMatchResult;
using kestrum::SessionCullable;
using kestrum::XMPPatchValue;
using test::CullingStates;

SelectionFileMatchResult selectionMatch(const std::vector<std::pair<QString, SelectionFileEntry>>& entries)
{
    SelectionFileMatchResult match;
    for (const auto& [name, entry] : entries) {
        match.matchedCullableRefs.insert(test::itemRef(name));
        match.latestEntryByCullableRef[test::itemRef(name)] = entry;
    }
    match.matchedEntries = int(entries.size());
    return match;
}

// The fields a patch sets, as the entry would read them back.
CullingStates patchedStates(const kestrum::XMPPayloadPatch& patch)
{
    CullingStates states;
    if (patch.workflow.rating.isSet())
        states.rating = patch.workflow.rating.value();
    if (patch.workflow.label.isSet())
        states.label = patch.workflow.label.value();
    if (patch.vantrel.isFlagged.isSet())
        states.isFlagged = patch.vantrel.isFlagged.value();
    if (patch.vantrel.isFavorite.isSet())
        states.isFavorite = patch.vantrel.isFavorite.value();
    return states;
}

bool sameStates(const CullingStates& a, const CullingStates& b)
{
    return a.rating == b.rating && a.label == b.label && a.isFlagged == b.isFlagged && a.isFavorite == b.isFavorite;
}

std::string describeStates(const CullingStates& s)
{
    const auto text = [](const auto& value) { return value ? std::to_string(int(*value)) : std::string("-"); };
    return "rating " + text(s.rating) + " label " + text(s.label) + " flag " + text(s.isFlagged) + " fav " +
           text(s.isFavorite);
}

TEST(SelectionFileMetadataUpdates, WritesOnlyTheStatesThatDiffer)
{
    const auto entry = [](std::optional<std::int64_t> rating, std::optional<ColorLabel> label,
                          std::optional<bool> flagged, std::optional<bool> favorite) {
        return SelectionFileEntry(QStringLiteral("IMG.JPG"), rating, label, flagged, favorite);
    };
    struct Case {
        const char* description;
        SessionCullable item;
        SelectionFileEntry entry;
        std::optional<CullingStates> expected; // the fields set; nothing for no update
    };
    const std::vector<Case> cases = {
        {"rating 0 on an unrated item", test::itemWithMetadata("i", {}), entry(0, {}, {}, {}), std::nullopt},
        {"rating 0 on an item rated 3", test::itemWithMetadata("i", {3, {}, {}, {}}), entry(0, {}, {}, {}),
         CullingStates{0, {}, {}, {}}},
        {"same rating", test::itemWithMetadata("i", {3, {}, {}, {}}), entry(3, {}, {}, {}), std::nullopt},
        {"rejected", test::itemWithMetadata("i", {3, {}, {}, {}}), entry(-1, {}, {}, {}),
         CullingStates{-1, {}, {}, {}}},
        {"label none on an unlabelled item", test::itemWithMetadata("i", {}), entry({}, ColorLabel::none, {}, {}),
         std::nullopt},
        {"label none on a red item", test::itemWithMetadata("i", {{}, ColorLabel::red, {}, {}}),
         entry({}, ColorLabel::none, {}, {}), CullingStates{{}, ColorLabel::none, {}, {}}},
        {"unflagged, flag never written", test::itemWithMetadata("i", {}), entry({}, {}, false, false), std::nullopt},
        {"flagged, flag never written", test::itemWithMetadata("i", {}), entry({}, {}, true, {}),
         CullingStates{{}, {}, true, {}}},
        {"unflagged on a flagged item", test::itemWithMetadata("i", {{}, {}, true, true}), entry({}, {}, false, true),
         CullingStates{{}, {}, false, {}}},
        {"entry without states", test::itemWithMetadata("i", {5, ColorLabel::blue, true, true}), entry({}, {}, {}, {}),
         std::nullopt},
        {"item read completely without metadata", test::itemWithoutMetadata("i"),
         entry(0, ColorLabel::none, false, true), CullingStates{{}, {}, {}, true}},
        {"all four differ", test::itemWithMetadata("i", {1, ColorLabel::green, false, false}),
         entry(4, ColorLabel::red, true, true), CullingStates{4, ColorLabel::red, true, true}},
        // Not loaded: every named state is written, none compared with a guess.
        {"not loaded: rated 4, red, flagged, favourite", test::itemNotLoaded("i"),
         entry(4, ColorLabel::red, true, true), CullingStates{4, ColorLabel::red, true, true}},
        {"not loaded: rating 0, none, unflagged", test::itemNotLoaded("i"), entry(0, ColorLabel::none, false, {}),
         CullingStates{0, ColorLabel::none, false, {}}},
        {"incomplete details: rating 0", test::itemWithIncompleteDetails("i"), entry(0, {}, {}, false),
         CullingStates{0, {}, {}, false}},
        {"not loaded, entry without states", test::itemNotLoaded("i"), entry({}, {}, {}, {}), std::nullopt},
    };
    for (const auto& c : cases) {
        const auto match = selectionMatch({{QStringLiteral("i"), c.entry}});
        const auto update = makeSelectionFileMetadataUpdate(c.item, match, kestrum::XMPWritePolicy::embeddedJPEGAndDNG);
        ASSERT_EQ(update.has_value(), c.expected.has_value()) << c.description;
        if (!update)
            continue;
        EXPECT_EQ(update->ref, test::itemRef("i")) << c.description;
        EXPECT_EQ(update->writePolicy, kestrum::XMPWritePolicy::embeddedJPEGAndDNG) << c.description;
        EXPECT_FALSE(update->knownAssetRefs) << c.description;
        EXPECT_TRUE(update->patch.isCullingOnly()) << c.description;
        EXPECT_TRUE(update->patch.iptcCore.isEmpty() && update->patch.vantrel.stackId.isUnchanged() &&
                    update->patch.vantrel.stackPosition.isUnchanged())
            << c.description;
        const auto states = patchedStates(update->patch);
        EXPECT_TRUE(sameStates(states, *c.expected))
            << c.description << ": got " << describeStates(states) << ", expected " << describeStates(*c.expected);
    }
}

TEST(SelectionFileMetadataUpdates, KeepsTheItemsOrderAndSkipsItemsWithoutEntries)
{
    const std::vector<SessionCullable> items = {test::itemWithMetadata("c", {}),
                                                test::itemWithMetadata("a", {2, {}, {}, {}}),
                                                test::itemWithMetadata("unmatched", {}),
                                                test::itemWithMetadata("b", {5, {}, {}, {}}), test::itemNotLoaded("d")};
    const auto match = selectionMatch({{QStringLiteral("a"), SelectionFileEntry(QStringLiteral("a.jpg"), 5)},
                                       {QStringLiteral("b"), SelectionFileEntry(QStringLiteral("b.jpg"), 5)},
                                       {QStringLiteral("c"), SelectionFileEntry(QStringLiteral("c.jpg"), 1)},
                                       {QStringLiteral("d"), SelectionFileEntry(QStringLiteral("d.jpg"), 0)}});
    const auto updates = makeSelectionFileMetadataUpdates(items, match, kestrum::XMPWritePolicy::sidecarOnly);
    std::vector<QString> refs;
    for (const auto& update : updates)
        refs.push_back(update.ref.rawValue);
    EXPECT_EQ(refs, (std::vector<QString>{"c", "a", "d"}));
    EXPECT_TRUE(makeSelectionFileMetadataUpdates({}, match, kestrum::XMPWritePolicy::sidecarOnly).empty());
}

} // namespace
} // namespace vantrel
