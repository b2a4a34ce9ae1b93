#include "persistence/legacy/WorkflowLegacyMigrationRecord.h"

#include "Kestrum/core/Json.h"

#include <gtest/gtest.h>

namespace vantrel::persistence {
namespace {

using Issue = WorkflowLegacyMigrationIssue;

WorkflowLegacyMigrationRecord sampleRecord()
{
    return WorkflowLegacyMigrationRecord{QUuid::fromString(QStringLiteral("6f1c1d0e-0000-4000-8000-000000000001")),
                                         QByteArray("[]"),
                                         std::nullopt,
                                         QStringLiteral("converted"),
                                         QByteArray("[]"),
                                         true,
                                         3,
                                         QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC)};
}

TEST(WorkflowLegacyMigrationRecord, StateAndAttentionReadTheStateText)
{
    struct Case {
        const char* stateRaw;
        WorkflowLegacyMigrationState state;
        bool needsAttention;
    };
    const Case cases[] = {
        {"converted", WorkflowLegacyMigrationState::converted, false},
        {"needsReview", WorkflowLegacyMigrationState::needsReview, true},
        {"waitingForFeature", WorkflowLegacyMigrationState::waitingForFeature, true},
        {"unreadable", WorkflowLegacyMigrationState::unreadable, true},
        {"Converted", WorkflowLegacyMigrationState::unreadable, true},
        {"", WorkflowLegacyMigrationState::unreadable, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stateRaw);
        auto record = sampleRecord();
        record.stateRaw = QString::fromUtf8(c.stateRaw);
        EXPECT_EQ(record.state(), c.state);
        EXPECT_EQ(record.needsAttention(), c.needsAttention);
    }
}

TEST(WorkflowLegacyMigrationRecord, IssuesReadInStoredOrderOrAsMalformedSteps)
{
    struct Case {
        const char* data;
        std::vector<Issue> issues;
    };
    const Case cases[] = {
        {"[]", {}},
        {R"(["nasDestinationUnavailable","dngConversionUnavailable"])",
         {Issue::nasDestinationUnavailable, Issue::dngConversionUnavailable}},
        {R"(["nasDestinationUnavailable","noSuchIssue"])", {Issue::malformedSteps}},
        {R"(["NASDestinationUnavailable"])", {Issue::malformedSteps}},
        {R"([1])", {Issue::malformedSteps}},
        {R"({"a": 1})", {Issue::malformedSteps}},
        {"not json", {Issue::malformedSteps}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        auto record = sampleRecord();
        record.issuesData = QByteArray(c.data);
        EXPECT_EQ(record.issues(), c.issues);
    }
}

TEST(WorkflowLegacyMigrationRecord, IssueListsAreWrittenSortedByRawValueOnce)
{
    EXPECT_EQ(encodeIssueList({Issue::multipleCropSteps, Issue::fixedProcessingOrder}),
              QByteArray(R"(["fixedProcessingOrder","multipleCropSteps"])"));
    EXPECT_EQ(encodeIssueList({Issue::nasDestinationUnavailable, Issue::dngConversionUnavailable}),
              QByteArray(R"(["dngConversionUnavailable","nasDestinationUnavailable"])"));
    EXPECT_EQ(encodeIssueList({}), QByteArray("[]"));
    const auto all = allWorkflowLegacyMigrationIssues();
    ASSERT_EQ(all.size(), 22u);
    EXPECT_EQ(all.front(), Issue::malformedSteps);
    EXPECT_EQ(all.back(), Issue::applePhotosAlbumNeedsReview);
}

TEST(WorkflowLegacyMigrationRecord, JsonCodingAndEquality)
{
    auto record = sampleRecord();
    const kestrum::Json json = record;
    EXPECT_FALSE(json.contains("sourceDestinationData"));
    EXPECT_EQ(json.size(), 7u);
    EXPECT_EQ(json.get<WorkflowLegacyMigrationRecord>(), record);

    record.sourceDestinationData = QByteArray(R"({"destinationRaw":"NAS"})");
    EXPECT_EQ(kestrum::Json(record).get<WorkflowLegacyMigrationRecord>(), record);

    auto later = record;
    later.migratedDate = record.migratedDate.addSecs(1);
    EXPECT_NE(later, record);

    kestrum::Json missing = record;
    missing.erase("wasEnabled");
    EXPECT_THROW(missing.get<WorkflowLegacyMigrationRecord>(), kestrum::DecodingError);
}

} // namespace
} // namespace vantrel::persistence
