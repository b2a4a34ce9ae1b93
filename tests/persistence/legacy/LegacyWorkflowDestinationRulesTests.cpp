#include "persistence/legacy/LegacyDestinationSnapshot.h"
#include "persistence/legacy/LegacyWorkflowMigration.h"

#include "Kestrum/core/Json.h"

#include <gtest/gtest.h>

namespace vantrel::persistence {
namespace {

using Issue = WorkflowLegacyMigrationIssue;
using Issues = WorkflowLegacyMigrationIssueSet;
namespace Migration = LegacyWorkflowMigration;

TEST(LegacyDestinationRules, DestinationKindsRaiseTheirIssue)
{
    struct Case {
        const char* kind;
        Issues issues;
    };
    const Case cases[] = {
        {"NAS", {Issue::nasDestinationUnavailable}},
        {" nas\n", {Issue::nasDestinationUnavailable}},
        {"  Remote Server ", {Issue::remoteDestinationUnavailable}},
        {"REMOTE", {Issue::remoteDestinationUnavailable}},
        {"RemoteServer", {Issue::remoteDestinationUnavailable}},
        {"remote-server", {}},
        {"Apple Photos Album", {Issue::applePhotosAlbumNeedsReview}},
        {"applePhotosAlbum", {Issue::applePhotosAlbumNeedsReview}},
        {"Apple Photos", {}},
        {"Specified Folder", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(Migration::destinationIssues(QString::fromUtf8(c.kind)), c.issues);
    }
}

TEST(LegacyDestinationRules, NASLocationsNormaliseToOneSMBURL)
{
    struct Case {
        const char* text;
        std::optional<QString> normalised;
    };
    const Case cases[] = {
        {"  SMB://NAS/Photos//2024/ \n", QStringLiteral("smb://nas/Photos/2024")},
        {"NAS/share", QStringLiteral("smb://nas/share")},
        {"cifs://server/share", QStringLiteral("smb://server/share")},
        {"smb://nas/share/", QStringLiteral("smb://nas/share")},
        {"smb://anna@nas:445/share", QStringLiteral("smb://anna@nas:445/share")},
        {"smb://nas/My%20Photos", QStringLiteral("smb://nas/My%20Photos")},
        {"smb://nas/share?x=1#frag", QStringLiteral("smb://nas/share")},
        {"smb://anna:secret@nas/share", std::nullopt},
        {"smb://nas", std::nullopt},
        {"smb://nas/", std::nullopt},
        {"afp://nas/share", std::nullopt},
        {"smb://nas/share/./x", std::nullopt},
        {"smb://nas/share/../x", std::nullopt},
        {"smb://nas/share/%00x", std::nullopt},
        {"smb:///share", std::nullopt},
        {"   ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Migration::normalizedNASLocation(QString::fromUtf8(c.text)), c.normalised);
    }
}

TEST(LegacyDestinationRules, MigrationStateFollowsTheIssues)
{
    struct Case {
        bool unreadable;
        Issues issues;
        WorkflowLegacyMigrationState state;
    };
    const Case cases[] = {
        {false, {}, WorkflowLegacyMigrationState::converted},
        {true, {}, WorkflowLegacyMigrationState::unreadable},
        {true, {Issue::nasDestinationUnavailable}, WorkflowLegacyMigrationState::unreadable},
        {false,
         {Issue::nasDestinationUnavailable, Issue::dngConversionUnavailable},
         WorkflowLegacyMigrationState::waitingForFeature},
        {false,
         {Issue::nasDestinationUnavailable, Issue::applePhotosAlbumNeedsReview},
         WorkflowLegacyMigrationState::needsReview},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Migration::migrationState(c.unreadable, c.issues), c.state);
    }
}

TEST(LegacyDestinationSnapshotCoding, AbsentFieldsAreLeftOutAndBytesAreBase64)
{
    Migration::LegacyDestinationSnapshot snapshot;
    snapshot.destinationRaw = QStringLiteral("Remote Server");
    snapshot.remotePort = 2121;
    EXPECT_FALSE(snapshot.hasNoLegacyValues());
    EXPECT_EQ(kestrum::encodeJson(snapshot), QByteArray(R"({"destinationRaw":"Remote Server","remotePort":2121})"));

    snapshot.remotePrivateKeyBookmarkData = QByteArray("\x00\x01\x02", 3);
    const auto decoded = Migration::LegacyDestinationSnapshot::decode(kestrum::encodeJson(snapshot));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, snapshot);
    EXPECT_TRUE(kestrum::encodeJson(snapshot).contains(R"("remotePrivateKeyBookmarkData":"AAEC")"));

    EXPECT_FALSE(Migration::LegacyDestinationSnapshot::decode(R"({"remotePort": 21})"));
    EXPECT_FALSE(Migration::LegacyDestinationSnapshot::decode(R"({"destinationRaw": "NAS", "remotePort": "21"})"));
    EXPECT_FALSE(Migration::LegacyDestinationSnapshot::decode("not json"));
    const auto unknownKeys = Migration::LegacyDestinationSnapshot::decode(R"({"destinationRaw": "NAS", "x": 1})");
    ASSERT_TRUE(unknownKeys);
    EXPECT_TRUE(unknownKeys->hasNoLegacyValues());
}

} // namespace
} // namespace vantrel::persistence
