#include "app/state/BinPresetConfiguration.h"
#include "app/state/BinRoutingMetadata.h"

#include "BinTestItems.h"

#include "Kestrum/core/Json.h"
#include "Kestrum/core/Preferences.h"

#include "tests/support/TestSupport.h"

#include <QSet>

#include <functional>

#include <gtest/gtest.h>

namespace vantrel {
namespace {

using kestrum::ColorLabel;
using kestrum::SessionCullable;
using kestrum::WorkflowTransferOperation;
using test::CullingStates;

BinDefinition routedBin(const QString& name, std::optional<BinRoutingState> routing)
{
    BinDefinition bin;
    bin.id = QUuid::createUuid();
    bin.name = name;
    bin.routingState = routing;
    return bin;
}

QString matchedBinName(const std::vector<BinDefinition>& bins, const SessionCullable& item)
{
    const auto bin = BinDefinition::firstMatchingBin(bins, item);
    return bin ? bin->name : QStringLiteral("-");
}

// One bin per condition an editor offers, each named after its condition.
std::vector<BinDefinition> binPerRoutingValue()
{
    std::vector<BinDefinition> bins;
    for (const auto basis :
         {BinRoutingBasis::rating, BinRoutingBasis::colorLabel, BinRoutingBasis::flag, BinRoutingBasis::favorite}) {
        for (const auto& value : routingValues(basis)) {
            const QString name = QString::fromUtf8(kestrum::encodeJson(value));
            bins.push_back(routedBin(name, value));
        }
    }
    return bins;
}

// The names of the bins whose condition alone matches the item.
QSet<QString> matchingConditions(const SessionCullable& item)
{
    QSet<QString> names;
    for (const auto& bin : binPerRoutingValue()) {
        if (BinDefinition::firstMatchingBin({bin}, item))
            names.insert(bin.name);
    }
    return names;
}

TEST(BinRouting, EachConditionMatchesItsExactValue)
{
    struct Case {
        const char* description;
        SessionCullable item;
        QSet<QString> expected;
    };
    const std::vector<Case> cases = {
        {"3 stars, red, flagged",
         test::itemWithMetadata("a", {3, ColorLabel::red, true, false}),
         {R"({"rating":{"_0":3}})", R"({"colorLabel":{"_0":"Red"}})", R"({"flagged":{"_0":true}})",
          R"({"favorite":{"_0":false}})"}},
        {"rejected favourite",
         test::itemWithMetadata("b", {-1, ColorLabel::none, false, true}),
         {R"({"rating":{"_0":-1}})", R"({"colorLabel":{"_0":""}})", R"({"flagged":{"_0":false}})",
          R"({"favorite":{"_0":true}})"}},
        {"payload without culling fields",
         test::itemWithMetadata("c", {}),
         {R"({"rating":{"_0":0}})", R"({"colorLabel":{"_0":""}})", R"({"flagged":{"_0":false}})",
          R"({"favorite":{"_0":false}})"}},
        {"read completely, no metadata",
         test::itemWithoutMetadata("d"),
         {R"({"rating":{"_0":0}})", R"({"colorLabel":{"_0":""}})", R"({"flagged":{"_0":false}})",
          R"({"favorite":{"_0":false}})"}},
        {"rated 7 (outside the editor's values)",
         test::itemWithMetadata("e", {7, ColorLabel::blue, {}, {}}),
         {R"({"colorLabel":{"_0":"Blue"}})", R"({"flagged":{"_0":false}})", R"({"favorite":{"_0":false}})"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(matchingConditions(c.item), c.expected) << c.description;
}

// Until an item's metadata is read nothing is known of it: it must not be
// routed as unrated, unlabelled, unflagged or no favourite and moved on
// that guess.
TEST(BinRouting, ItemWhoseMetadataIsNotLoadedMatchesNoBin)
{
    EXPECT_TRUE(matchingConditions(test::itemNotLoaded("a")).isEmpty());
    EXPECT_TRUE(matchingConditions(test::itemWithIncompleteDetails("b")).isEmpty());
    EXPECT_FALSE(BinRoutingMetadata::of(test::itemNotLoaded("a")));

    const std::vector<BinDefinition> catchAll = {routedBin("Unrated", BinRoutingState::rating(0)),
                                                 routedBin("No label", BinRoutingState::colorLabel(ColorLabel::none))};
    EXPECT_EQ(matchedBinName(catchAll, test::itemNotLoaded("a")), QStringLiteral("-"));
    EXPECT_EQ(matchedBinName(catchAll, test::itemWithoutMetadata("a")), QStringLiteral("Unrated"));
}

TEST(BinRouting, FirstMatchingBinInListOrder)
{
    const auto item = test::itemWithMetadata("a", {2, ColorLabel::green, true, true});
    const std::vector<BinDefinition> bins = {
        routedBin("Manual", std::nullopt), routedBin("Three", BinRoutingState::rating(3)),
        routedBin("Green", BinRoutingState::colorLabel(ColorLabel::green)),
        routedBin("Flagged", BinRoutingState::flagged(true)), routedBin("Two", BinRoutingState::rating(2))};
    EXPECT_EQ(matchedBinName(bins, item), QStringLiteral("Green"));
    EXPECT_EQ(matchedBinName({bins[0], bins[1]}, item), QStringLiteral("-"));
    EXPECT_EQ(matchedBinName({}, item), QStringLiteral("-"));
    EXPECT_EQ(matchedBinName({bins[4], bins[2]}, item), QStringLiteral("Two"));
}

TEST(BinDefinition, DestinationKindStoresSpecifiedFolderAsAbsent)
{
    BinDefinition bin;
    EXPECT_EQ(bin.destinationKind(), BinDestination::specifiedFolder);
    bin.setDestinationKind(BinDestination::remoteServer);
    EXPECT_EQ(bin.destinationRootKind, BinDestination::remoteServer);
    bin.setDestinationKind(BinDestination::specifiedFolder);
    EXPECT_FALSE(bin.destinationRootKind);
    EXPECT_EQ(bin.destinationKind(), BinDestination::specifiedFolder);
}

TEST(BinDefinition, ConfiguredDestinations)
{
    using Kind = WorkflowApplePhotosAlbumSelection::Kind;
    const auto album = [](Kind kind, std::optional<QString> id, QString path) {
        return WorkflowApplePhotosAlbumSelection{QUuid::createUuid(), kind, std::move(id), std::nullopt,
                                                 std::move(path)};
    };
    struct Case {
        const char* description;
        std::function<void(BinDefinition&)> setUp;
        bool expected;
    };
    const QUuid location = QUuid::createUuid();
    const std::vector<Case> cases = {
        {"folder: nothing", [](BinDefinition&) {}, false},
        {"folder: bookmark, no path", [](BinDefinition& b) { b.destinationBookmarkData = QByteArray("bm"); }, true},
        {"folder: empty bookmark data", [](BinDefinition& b) { b.destinationBookmarkData = QByteArray(); }, true},
        {"folder: empty path", [](BinDefinition& b) { b.destinationPath = QString(); }, false},
        {"folder: path", [](BinDefinition& b) { b.destinationPath = QStringLiteral("/p"); }, true},
        {"folder stored as kind: path",
         [](BinDefinition& b) {
             b.destinationRootKind = BinDestination::specifiedFolder;
             b.destinationPath = QStringLiteral("/p");
         },
         true},
        {"active tab", [](BinDefinition& b) { b.setDestinationKind(BinDestination::activeTabBaseFolder); }, true},
        {"item folder", [](BinDefinition& b) { b.setDestinationKind(BinDestination::originalItemFolder); }, true},
        {"photos: library", [](BinDefinition& b) { b.setDestinationKind(BinDestination::applePhotos); }, true},
        {"photos: album path of spaces",
         [&](BinDefinition& b) {
             b.setDestinationKind(BinDestination::applePhotos);
             b.applePhotosAlbumSelection = album(Kind::albumPath, std::nullopt, QStringLiteral("   \n"));
         },
         false},
        {"photos: album path",
         [&](BinDefinition& b) {
             b.setDestinationKind(BinDestination::applePhotos);
             b.applePhotosAlbumSelection = album(Kind::albumPath, std::nullopt, QStringLiteral(" Trips/2025 "));
         },
         true},
        {"photos: existing album, empty id",
         [&](BinDefinition& b) {
             b.setDestinationKind(BinDestination::applePhotos);
             b.applePhotosAlbumSelection = album(Kind::existingAlbum, QString(), QStringLiteral("ignored"));
         },
         false},
        {"photos: existing album, no id",
         [&](BinDefinition& b) {
             b.setDestinationKind(BinDestination::applePhotos);
             b.applePhotosAlbumSelection = album(Kind::existingAlbum, std::nullopt, QString());
         },
         false},
        {"photos: existing album",
         [&](BinDefinition& b) {
             b.setDestinationKind(BinDestination::applePhotos);
             b.applePhotosAlbumSelection = album(Kind::existingAlbum, QStringLiteral("A1"), QString());
         },
         true},
        {"network: no location",
         [](BinDefinition& b) {
             b.setDestinationKind(BinDestination::networkLocation);
             b.networkLocationRelativePath = QStringLiteral("a");
         },
         false},
        {"network: no relative path",
         [&](BinDefinition& b) {
             b.setDestinationKind(BinDestination::networkLocation);
             b.networkLocationID = location;
         },
         true},
        {"network: nested path",
         [&](BinDefinition& b) {
             b.setDestinationKind(BinDestination::networkLocation);
             b.networkLocationID = location;
             b.networkLocationRelativePath = QStringLiteral(" shoots//2025/ ");
         },
         true},
        {"network: parent component",
         [&](BinDefinition& b) {
             b.setDestinationKind(BinDestination::networkLocation);
             b.networkLocationID = location;
             b.networkLocationRelativePath = QStringLiteral("shoots/../etc");
         },
         false},
        {"network: absolute path",
         [&](BinDefinition& b) {
             b.setDestinationKind(BinDestination::networkLocation);
             b.networkLocationID = location;
             b.networkLocationRelativePath = QStringLiteral("/etc");
         },
         false},
        {"network: current-folder component",
         [&](BinDefinition& b) {
             b.setDestinationKind(BinDestination::networkLocation);
             b.networkLocationID = location;
             b.networkLocationRelativePath = QStringLiteral("./a");
         },
         false},
        {"network: NUL in a component",
         [&](BinDefinition& b) {
             b.setDestinationKind(BinDestination::networkLocation);
             b.networkLocationID = location;
             b.networkLocationRelativePath = QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b");
         },
         false},
        {"server: no id", [](BinDefinition& b) { b.setDestinationKind(BinDestination::remoteServer); }, false},
        {"server: id",
         [](BinDefinition& b) {
             b.setDestinationKind(BinDestination::remoteServer);
             b.remoteServerID = QUuid::createUuid();
         },
         true},
    };
    for (const auto& c : cases) {
        BinDefinition bin;
        c.setUp(bin);
        EXPECT_EQ(bin.hasConfiguredDestination(), c.expected) << c.description;
    }
}

TEST(BinDefinition, TemplatesAndReferencedSessionVariables)
{
    BinPresetConfiguration configuration;
    BinDefinition folder = routedBin("Folder", std::nullopt);
    folder.subdirectoryTemplate = QStringLiteral("{Session.Client}/{Session.Job}");
    BinDefinition existing = routedBin("Existing", std::nullopt);
    existing.setDestinationKind(BinDestination::applePhotos);
    existing.subdirectoryTemplate = QStringLiteral("{Session.Ignored}");
    existing.applePhotosAlbumSelection =
        WorkflowApplePhotosAlbumSelection{QUuid::createUuid(), WorkflowApplePhotosAlbumSelection::Kind::existingAlbum,
                                          QStringLiteral("A1"), std::nullopt, QStringLiteral("{Session.AlsoIgnored}")};
    BinDefinition albumPath = existing;
    albumPath.applePhotosAlbumSelection->kind = WorkflowApplePhotosAlbumSelection::Kind::albumPath;
    albumPath.applePhotosAlbumSelection->albumPath = QStringLiteral("{Session.Album}");
    BinDefinition library = existing;
    library.applePhotosAlbumSelection.reset();
    BinDefinition empty = routedBin("Empty", std::nullopt);

    EXPECT_EQ(folder.templateTexts(), (QList<QString>{"{Session.Client}/{Session.Job}"}));
    EXPECT_EQ(existing.templateTexts(), QList<QString>{});
    EXPECT_EQ(library.templateTexts(), QList<QString>{});
    EXPECT_EQ(albumPath.templateTexts(), (QList<QString>{"{Session.Album}"}));
    EXPECT_EQ(empty.templateTexts(), (QList<QString>{""}));

    EXPECT_TRUE(BinPresetConfiguration::empty().referencedSessionVariables().empty());
    configuration.bins = {existing, library, empty};
    EXPECT_TRUE(configuration.referencedSessionVariables().empty());
    configuration.bins = {folder, existing, albumPath, empty};
    QStringList names;
    for (const auto& variable : configuration.referencedSessionVariables())
        names << variable.name;
    names.sort();
    EXPECT_EQ(names, (QStringList{"Album", "Client", "Job"}));
}

TEST(BinDefinition, ActionTitleNamesTheOperation)
{
    BinDefinition bin = routedBin("Keepers", std::nullopt);
    bin.operation = WorkflowTransferOperation::move;
    EXPECT_EQ(bin.actionTitle(), QStringLiteral("Move to Keepers"));
    bin.operation = WorkflowTransferOperation::copy;
    EXPECT_EQ(bin.actionTitle(), QStringLiteral("Copy to Keepers"));
}

TEST(BinRoutingValues, OfferedInEditorOrderWithTitles)
{
    test::TempFolder folder;
    kestrum::Preferences preferences(folder.filePath(QStringLiteral("preferences.json")));
    const auto titles = [&](BinRoutingBasis basis) {
        QStringList texts;
        for (const auto& value : routingValues(basis)) {
            EXPECT_EQ(value.basis(), basis);
            texts << value.title(preferences);
        }
        return texts;
    };
    EXPECT_EQ(titles(BinRoutingBasis::rating),
              (QStringList{"Rejected", "Unrated", "1 Star", "2 Stars", "3 Stars", "4 Stars", "5 Stars"}));
    EXPECT_EQ(titles(BinRoutingBasis::colorLabel),
              (QStringList{"Red", "Orange", "Yellow", "Green", "Blue", "Purple", "No Label"}));
    EXPECT_EQ(titles(BinRoutingBasis::flag), (QStringList{"Flagged", "Unflagged"}));
    EXPECT_EQ(titles(BinRoutingBasis::favorite), (QStringList{"Favorited", "Not Favorited"}));
    EXPECT_EQ(BinRoutingState::rating(-3).title(preferences), QStringLiteral("Rejected"));
    EXPECT_EQ(BinRoutingState::rating(12).title(preferences), QStringLiteral("12 Stars"));

    // Custom label names replace the defaults; "No Label" stays.
    preferences.setValue(QStringLiteral("colorLabels.customNames"),
                         QByteArray(R"({"Red":"Reject pile","Blue":"","":"Nothing"})"));
    EXPECT_EQ(titles(BinRoutingBasis::colorLabel),
              (QStringList{"Reject pile", "Orange", "Yellow", "Green", "Blue", "Purple", "No Label"}));
    preferences.setValue(QStringLiteral("colorLabels.customNames"), QByteArray("not json"));
    EXPECT_EQ(BinRoutingState::colorLabel(ColorLabel::red).title(preferences), QStringLiteral("Red"));
}

TEST(BinEnumerations, TitlesAndStoredNames)
{
    EXPECT_EQ(title(BinTransferTiming::reviewAndRunLater), QStringLiteral("Review and Run Later"));
    EXPECT_EQ(title(BinTransferTiming::immediately), QStringLiteral("Immediately"));
    const QStringList destinations = {
        title(BinDestination::specifiedFolder),    title(BinDestination::activeTabBaseFolder),
        title(BinDestination::originalItemFolder), title(BinDestination::applePhotos),
        title(BinDestination::networkLocation),    title(BinDestination::remoteServer)};
    EXPECT_EQ(destinations, (QStringList{"Specified Folder", "Active Tab Base Folder", "Original Item Folder",
                                         "Apple Photos", "Network Location", "Remote Server"}));
    EXPECT_EQ(title(BinRoutingBasis::colorLabel), QStringLiteral("Color Label"));
    EXPECT_EQ(kestrum::toString(BinRoutingBasis::flag), QStringLiteral("flag"));
    EXPECT_EQ(BinRoutingState::flagged(true).basis(), BinRoutingBasis::flag);
}

TEST(BinRoutingState, EqualityAndHashFollowCaseAndValue)
{
    std::vector<BinRoutingState> all;
    for (const auto basis :
         {BinRoutingBasis::rating, BinRoutingBasis::colorLabel, BinRoutingBasis::flag, BinRoutingBasis::favorite})
        for (const auto& value : routingValues(basis))
            all.push_back(value);
    QSet<BinRoutingState> distinct(all.begin(), all.end());
    EXPECT_EQ(distinct.size(), qsizetype(all.size()));
    EXPECT_NE(BinRoutingState::flagged(true), BinRoutingState::favorite(true));
    EXPECT_NE(BinRoutingState::rating(0), BinRoutingState::colorLabel(ColorLabel::none));
    EXPECT_EQ(qHash(BinRoutingState::rating(4)), qHash(BinRoutingState::rating(4)));
    EXPECT_TRUE(distinct.contains(BinRoutingState::colorLabel(ColorLabel::none)));
}

} // namespace
} // namespace vantrel
