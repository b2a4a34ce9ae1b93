#include "app/state/BinPresetConfiguration.h"

#include "persistence/database/VantrelDatabase.h"
#include "persistence/stores/BinPresetStore.h"

#include "Kestrum/core/Json.h"

#include "tests/support/TestSupport.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace vantrel {
namespace {

using kestrum::ColorLabel;
using kestrum::DecodingError;
using kestrum::WorkflowTransferOperation;

const QUuid binJsonNetworkID = QUuid::fromString(QStringLiteral("{0A1B2C3D-4E5F-4061-8273-8495A6B7C8D9}"));
const QUuid binJsonServerID = QUuid::fromString(QStringLiteral("{11111111-2222-4333-8444-555555555555}"));

BinDefinition binJsonBin(const QString& name, WorkflowTransferOperation operation, BinDestination kind,
                         std::optional<BinRoutingState> routing)
{
    BinDefinition bin;
    bin.id = QUuid::createUuid();
    bin.name = name;
    bin.operation = operation;
    bin.setDestinationKind(kind);
    bin.subdirectoryTemplate = QStringLiteral("{Session.Client}/{Date.YYYY}");
    bin.routingState = routing;
    return bin;
}

// One bin per destination kind and one per routing value of every case,
// with every optional field present somewhere.
BinPresetConfiguration binJsonFullConfiguration()
{
    BinPresetConfiguration configuration;
    configuration.transferTiming = BinTransferTiming::reviewAndRunLater;
    configuration.sessionVariables = {{QStringLiteral("Client"), QStringLiteral("Acme")},
                                      {QStringLiteral("Project"), QString()}};

    auto folder = binJsonBin("Picks", WorkflowTransferOperation::move, BinDestination::specifiedFolder,
                             BinRoutingState::rating(5));
    folder.destinationBookmarkData = QByteArray::fromHex("0001ff10626d");
    folder.destinationPath = QStringLiteral("/home/me/Picks");
    configuration.bins.push_back(folder);

    configuration.bins.push_back(binJsonBin("Tab", WorkflowTransferOperation::copy, BinDestination::activeTabBaseFolder,
                                            BinRoutingState::rating(-1)));
    configuration.bins.push_back(binJsonBin("Beside", WorkflowTransferOperation::move,
                                            BinDestination::originalItemFolder, BinRoutingState::rating(0)));

    auto album = binJsonBin("Album", WorkflowTransferOperation::copy, BinDestination::applePhotos,
                            BinRoutingState::colorLabel(ColorLabel::none));
    album.applePhotosAlbumSelection =
        WorkflowApplePhotosAlbumSelection{QUuid::createUuid(), WorkflowApplePhotosAlbumSelection::Kind::albumPath,
                                          std::nullopt, std::nullopt, QStringLiteral("Clients/{Session.Client}")};
    configuration.bins.push_back(album);

    auto existing = binJsonBin("Existing", WorkflowTransferOperation::copy, BinDestination::applePhotos,
                               BinRoutingState::colorLabel(ColorLabel::purple));
    existing.applePhotosAlbumSelection =
        WorkflowApplePhotosAlbumSelection{QUuid::createUuid(), WorkflowApplePhotosAlbumSelection::Kind::existingAlbum,
                                          QStringLiteral("ALBUM-1/L0/040"), QStringLiteral("Holidays"), QString()};
    configuration.bins.push_back(existing);

    auto library = binJsonBin("Library", WorkflowTransferOperation::copy, BinDestination::applePhotos,
                              BinRoutingState::flagged(true));
    configuration.bins.push_back(library);

    auto network = binJsonBin("NAS", WorkflowTransferOperation::move, BinDestination::networkLocation,
                              BinRoutingState::flagged(false));
    network.networkLocationID = binJsonNetworkID;
    network.networkLocationRelativePath = QStringLiteral("shoots/2025");
    configuration.bins.push_back(network);

    auto server = binJsonBin("Server", WorkflowTransferOperation::copy, BinDestination::remoteServer,
                             BinRoutingState::favorite(true));
    server.remoteServerID = binJsonServerID;
    configuration.bins.push_back(server);

    configuration.bins.push_back(binJsonBin("Not favourite", WorkflowTransferOperation::copy,
                                            BinDestination::originalItemFolder, BinRoutingState::favorite(false)));
    auto manual =
        binJsonBin("By hand", WorkflowTransferOperation::copy, BinDestination::activeTabBaseFolder, std::nullopt);
    manual.subdirectoryTemplate.clear();
    configuration.bins.push_back(manual);
    return configuration;
}

TEST(BinPresetConfigurationJson, EveryDestinationAndRoutingStateRoundTrips)
{
    const BinPresetConfiguration configuration = binJsonFullConfiguration();
    const QByteArray data = kestrum::encodeJson(configuration);
    EXPECT_EQ(kestrum::decodeJson<BinPresetConfiguration>(data), configuration);

    const auto json = nlohmann::json::parse(data.toStdString());
    EXPECT_EQ(json["transferTiming"], "reviewAndRunLater");
    EXPECT_EQ(json["sessionVariables"], (nlohmann::json{{"Client", "Acme"}, {"Project", ""}}));
    const auto& bins = json["bins"];
    ASSERT_EQ(bins.size(), configuration.bins.size());

    // A specified-folder bin is stored without a destination kind.
    EXPECT_FALSE(bins[0].contains("destinationRootKind"));
    EXPECT_EQ(bins[0]["operation"], "Move");
    EXPECT_EQ(bins[0]["destinationBookmarkData"], "AAH/EGJt");
    EXPECT_EQ(bins[0]["routingState"], (nlohmann::json{{"rating", {{"_0", 5}}}}));
    EXPECT_EQ(bins[1]["destinationRootKind"], "activeTabBaseFolder");
    EXPECT_EQ(bins[1]["operation"], "Copy");
    EXPECT_EQ(bins[1]["routingState"], (nlohmann::json{{"rating", {{"_0", -1}}}}));
    EXPECT_EQ(bins[3]["routingState"], (nlohmann::json{{"colorLabel", {{"_0", ""}}}}));
    EXPECT_EQ(bins[3]["applePhotosAlbumSelection"]["kind"], "albumPath");
    EXPECT_FALSE(bins[3]["applePhotosAlbumSelection"].contains("albumID"));
    EXPECT_EQ(bins[4]["routingState"], (nlohmann::json{{"colorLabel", {{"_0", "Purple"}}}}));
    EXPECT_EQ(bins[4]["applePhotosAlbumSelection"]["albumTitle"], "Holidays");
    EXPECT_EQ(bins[5]["routingState"], (nlohmann::json{{"flagged", {{"_0", true}}}}));
    EXPECT_FALSE(bins[5].contains("applePhotosAlbumSelection"));
    EXPECT_EQ(bins[6]["networkLocationID"], "0A1B2C3D-4E5F-4061-8273-8495A6B7C8D9");
    EXPECT_EQ(bins[6]["networkLocationRelativePath"], "shoots/2025");
    EXPECT_EQ(bins[7]["remoteServerID"], "11111111-2222-4333-8444-555555555555");
    EXPECT_EQ(bins[7]["routingState"], (nlohmann::json{{"favorite", {{"_0", true}}}}));
    // Absent optionals write no key; the template is written even when empty.
    EXPECT_EQ(bins[9].size(), 5u) << bins[9].dump();
    EXPECT_EQ(bins[9]["subdirectoryTemplate"], "");
}

TEST(BinPresetConfigurationJson, EmptyConfigurationIsOneConstantWithAllKeys)
{
    EXPECT_EQ(&BinPresetConfiguration::empty(), &BinPresetConfiguration::empty());
    EXPECT_EQ(nlohmann::json::parse(kestrum::encodeJson(BinPresetConfiguration::empty()).toStdString()),
              nlohmann::json::parse(R"({"transferTiming":"immediately","sessionVariables":{},"bins":[]})"));
    EXPECT_EQ(kestrum::decodeJson<BinPresetConfiguration>(
                  R"({"bins":[],"transferTiming":"immediately","sessionVariables":{}})"),
              BinPresetConfiguration::empty());
}

// Forms other writers leave: lower-case UUIDs, a stored "specifiedFolder"
// kind, nulls for absent values, members this version does not know.
TEST(BinPresetConfigurationJson, DecodesStoredForms)
{
    const QByteArray stored = R"({
        "future": [1, 2],
        "sessionVariables": {"Client": "Acme"},
        "transferTiming": "immediately",
        "bins": [{
            "subdirectoryTemplate": "",
            "routingState": {"colorLabel": {"_0": "Red", "extra": 1}, "note": "ignored"},
            "destinationRootKind": "specifiedFolder",
            "destinationPath": "/srv/picks",
            "destinationBookmarkData": null,
            "operation": "Copy",
            "name": "Reds",
            "id": "0a1b2c3d-4e5f-4061-8273-8495a6b7c8d9",
            "applePhotosAlbumSelection": null,
            "unknownKey": true
        }, {
            "id": "11111111-2222-4333-8444-555555555555",
            "name": "Photos",
            "operation": "Move",
            "destinationRootKind": "applePhotos",
            "applePhotosAlbumSelection": {"id": "11111111-2222-4333-8444-555555555555", "kind": "existingAlbum",
                                          "albumID": "A1", "albumPath": ""},
            "subdirectoryTemplate": "ignored for Photos"
        }]
    })";
    const auto decoded = kestrum::decodeJson<BinPresetConfiguration>(stored);
    ASSERT_EQ(decoded.bins.size(), 2u);
    const BinDefinition& reds = decoded.bins[0];
    EXPECT_EQ(reds.id, binJsonNetworkID);
    EXPECT_EQ(reds.destinationRootKind, BinDestination::specifiedFolder);
    EXPECT_EQ(reds.destinationKind(), BinDestination::specifiedFolder);
    EXPECT_TRUE(reds.hasConfiguredDestination());
    EXPECT_FALSE(reds.destinationBookmarkData);
    EXPECT_EQ(reds.routingState, BinRoutingState::colorLabel(ColorLabel::red));
    const BinDefinition& photos = decoded.bins[1];
    EXPECT_EQ(photos.operation, WorkflowTransferOperation::move);
    ASSERT_TRUE(photos.applePhotosAlbumSelection);
    EXPECT_EQ(photos.applePhotosAlbumSelection->albumID, QStringLiteral("A1"));
    EXPECT_FALSE(photos.applePhotosAlbumSelection->albumTitle);
    EXPECT_FALSE(photos.routingState);
    EXPECT_EQ(decoded.sessionVariables.value(QStringLiteral("Client")), QStringLiteral("Acme"));
}

struct BinJsonFailureCase {
    const char* description;
    const char* json;
    std::optional<DecodingError::Kind> kind; // checked when given
};

// Test names carry the description, not the case's bytes.
[[maybe_unused]] void PrintTo(const BinJsonFailureCase& c, std::ostream* os)
{
    *os << c.description;
}

class BinPresetConfigurationJsonFailure : public testing::TestWithParam<BinJsonFailureCase> {};

#define BIN_OK_BIN R"("id":"0A1B2C3D-4E5F-4061-8273-8495A6B7C8D9","name":"B","operation":"Copy")"
#define BIN_DOC(binMembers) R"({"transferTiming":"immediately","sessionVariables":{},"bins":[{)" binMembers "}]}"

TEST_P(BinPresetConfigurationJsonFailure, FailsAsAWhole)
{
    const auto& c = GetParam();
    try {
        kestrum::decodeJson<BinPresetConfiguration>(QByteArray(c.json));
        FAIL() << c.description << " decoded";
    } catch (const DecodingError& error) {
        if (c.kind) {
            EXPECT_EQ(error.kind, *c.kind) << c.description << ": " << error.message().toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Documents, BinPresetConfigurationJsonFailure,
    testing::Values(
        BinJsonFailureCase{"no sessionVariables", R"({"transferTiming":"immediately","bins":[]})",
                           DecodingError::Kind::keyNotFound},
        BinJsonFailureCase{"no bins", R"({"transferTiming":"immediately","sessionVariables":{}})",
                           DecodingError::Kind::keyNotFound},
        BinJsonFailureCase{"no timing", R"({"sessionVariables":{},"bins":[]})", DecodingError::Kind::keyNotFound},
        BinJsonFailureCase{"unknown timing", R"({"transferTiming":"later","sessionVariables":{},"bins":[]})",
                           DecodingError::Kind::dataCorrupted},
        BinJsonFailureCase{"bins not an array", R"({"transferTiming":"immediately","sessionVariables":{},"bins":{}})",
                           DecodingError::Kind::typeMismatch},
        BinJsonFailureCase{"variable not text",
                           R"({"transferTiming":"immediately","sessionVariables":{"Client":1},"bins":[]})",
                           DecodingError::Kind::typeMismatch},
        BinJsonFailureCase{"not an object", "[]", DecodingError::Kind::typeMismatch},
        BinJsonFailureCase{"bin without template", BIN_DOC(BIN_OK_BIN), DecodingError::Kind::keyNotFound},
        BinJsonFailureCase{"bin without id", BIN_DOC(R"("name":"B","operation":"Copy","subdirectoryTemplate":"")"),
                           DecodingError::Kind::keyNotFound},
        BinJsonFailureCase{
            "bin without operation",
            BIN_DOC(R"("id":"0A1B2C3D-4E5F-4061-8273-8495A6B7C8D9","name":"B","subdirectoryTemplate":"")"),
            DecodingError::Kind::keyNotFound},
        BinJsonFailureCase{
            "lower-case operation",
            BIN_DOC(
                R"("id":"0A1B2C3D-4E5F-4061-8273-8495A6B7C8D9","name":"B","operation":"copy","subdirectoryTemplate":"")"),
            DecodingError::Kind::dataCorrupted},
        BinJsonFailureCase{"malformed id",
                           BIN_DOC(R"("id":"0A1B2C3D","name":"B","operation":"Copy","subdirectoryTemplate":"")"),
                           DecodingError::Kind::dataCorrupted},
        BinJsonFailureCase{
            "name not text",
            BIN_DOC(
                R"("id":"0A1B2C3D-4E5F-4061-8273-8495A6B7C8D9","name":3,"operation":"Copy","subdirectoryTemplate":"")"),
            DecodingError::Kind::typeMismatch},
        BinJsonFailureCase{"unknown destination",
                           BIN_DOC(BIN_OK_BIN R"(,"subdirectoryTemplate":"","destinationRootKind":"cloud")"),
                           DecodingError::Kind::dataCorrupted},
        BinJsonFailureCase{"malformed network id",
                           BIN_DOC(BIN_OK_BIN R"(,"subdirectoryTemplate":"","networkLocationID":"nas")"),
                           DecodingError::Kind::dataCorrupted},
        BinJsonFailureCase{"bookmark not Base64",
                           BIN_DOC(BIN_OK_BIN R"(,"subdirectoryTemplate":"","destinationBookmarkData":"***")"),
                           DecodingError::Kind::dataCorrupted},
        BinJsonFailureCase{
            "album selection without path",
            BIN_DOC(
                BIN_OK_BIN
                R"(,"subdirectoryTemplate":"","applePhotosAlbumSelection":{"id":"0A1B2C3D-4E5F-4061-8273-8495A6B7C8D9","kind":"albumPath"})"),
            DecodingError::Kind::keyNotFound},
        BinJsonFailureCase{
            "unknown album kind",
            BIN_DOC(
                BIN_OK_BIN
                R"(,"subdirectoryTemplate":"","applePhotosAlbumSelection":{"id":"0A1B2C3D-4E5F-4061-8273-8495A6B7C8D9","kind":"smart","albumPath":""})"),
            DecodingError::Kind::dataCorrupted},
        BinJsonFailureCase{"routing without case",
                           BIN_DOC(BIN_OK_BIN R"(,"subdirectoryTemplate":"","routingState":{"stars":{"_0":1}})"),
                           DecodingError::Kind::typeMismatch},
        BinJsonFailureCase{
            "routing with two cases",
            BIN_DOC(BIN_OK_BIN
                    R"(,"subdirectoryTemplate":"","routingState":{"rating":{"_0":1},"flagged":{"_0":true}})"),
            DecodingError::Kind::typeMismatch},
        BinJsonFailureCase{"routing without payload",
                           BIN_DOC(BIN_OK_BIN R"(,"subdirectoryTemplate":"","routingState":{"rating":{}})"),
                           DecodingError::Kind::keyNotFound},
        BinJsonFailureCase{"rating as text",
                           BIN_DOC(BIN_OK_BIN R"(,"subdirectoryTemplate":"","routingState":{"rating":{"_0":"3"}})"),
                           DecodingError::Kind::typeMismatch},
        BinJsonFailureCase{"fractional rating",
                           BIN_DOC(BIN_OK_BIN R"(,"subdirectoryTemplate":"","routingState":{"rating":{"_0":3.5}})"),
                           std::nullopt},
        BinJsonFailureCase{"flag as number",
                           BIN_DOC(BIN_OK_BIN R"(,"subdirectoryTemplate":"","routingState":{"flagged":{"_0":1}})"),
                           DecodingError::Kind::typeMismatch},
        BinJsonFailureCase{
            "unknown label",
            BIN_DOC(BIN_OK_BIN R"(,"subdirectoryTemplate":"","routingState":{"colorLabel":{"_0":"Pink"}})"),
            DecodingError::Kind::dataCorrupted},
        BinJsonFailureCase{
            "label None is no stored text",
            BIN_DOC(BIN_OK_BIN R"(,"subdirectoryTemplate":"","routingState":{"colorLabel":{"_0":"None"}})"),
            DecodingError::Kind::dataCorrupted},
        BinJsonFailureCase{"not JSON", "{", std::nullopt}));

TEST(BinPresetConfigurationJson, RoutingStateCountErrorNamesTheRule)
{
    try {
        kestrum::decodeJson<BinRoutingState>(R"({})");
        FAIL();
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind, DecodingError::Kind::typeMismatch);
        EXPECT_EQ(error.detail, QStringLiteral("Invalid number of keys found, expected one."));
    }
}

// The configuration travels in the bin preset row: written through the
// store into a database file and read back by a store over a new
// connection, it decodes to the same value.
TEST(BinPresetConfigurationJson, SurvivesTheBinPresetRow)
{
    test::TempFolder folder;
    const QString path = folder.filePath(QStringLiteral("Vantrel.db"));
    const BinPresetConfiguration configuration = binJsonFullConfiguration();
    const QUuid id = QUuid::createUuid();
    {
        const auto opened = persistence::VantrelDatabase::open(path, false);
        persistence::BinPresetStore store(opened.database);
        store.reload();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        store.addPreset({id, QStringLiteral("Wedding"), kestrum::encodeJson(configuration), true, now, now});
    }
    const auto reopened = persistence::VantrelDatabase::open(path, false);
    persistence::BinPresetStore store(reopened.database);
    store.reload();
    const auto preset = store.presetWithID(id);
    ASSERT_TRUE(preset);
    EXPECT_EQ(kestrum::decodeJson<BinPresetConfiguration>(preset->configurationData), configuration);
}

} // namespace
} // namespace vantrel
