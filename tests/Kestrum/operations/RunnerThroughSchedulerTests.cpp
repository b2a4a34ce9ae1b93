#include "Kestrum/operations/MediaOperationRunner.h"
#include "Kestrum/operations/MediaOperationScheduler.h"
#include "tests/Kestrum/operations/OperationTestSupport.h"
#include "tests/Kestrum/operations/RunnerTestSupport.h"
#include "tests/Kestrum/operations/SchedulerTestSupport.h"

#include <gtest/gtest.h>

namespace kestrum::test {
namespace {

// The scheduler running real operations through the runner against an
// endpoint whose answers the test scripts.
struct RunnerThroughSchedulerTest : ::testing::Test {
    std::shared_ptr<ScriptedEndpoint> endpoint =
        std::make_shared<ScriptedEndpoint>(MediaEndpointID{QStringLiteral("src")}, MediaEndpointKind::filesystem);
    MediaOperationScheduler scheduler{MediaOperationRunner::schedulerExecute()};

    static MediaEndpointOperationResult notFound(const CullableRef& ref)
    {
        return MediaEndpointOperationResult::failingAll({ref}, MediaEndpointOperationFailureReason::notFound());
    }
    static MediaEndpointOperationResult succeeded(const CullableRef& ref)
    {
        MediaEndpointOperationResult result;
        result.succeeded = {ref};
        return result;
    }
};

TEST_F(RunnerThroughSchedulerTest, FailedEndpointStepsAreRetriedWithinTheNodesLimit)
{
    const auto operation = makeOperation(endpoint, QStringLiteral("a"), {updateMetadataStep()});
    const auto& ref = operation.subject().cullable().ref;
    struct Case {
        const char* name;
        std::vector<MediaEndpointOperationResult> answers;
        std::size_t attempts;
        MediaOperationStatus status;
    };
    const Case cases[] = {
        {"succeeds on the second attempt", {notFound(ref), succeeded(ref)}, 2, MediaOperationStatus::success()},
        {"fails every attempt",
         {notFound(ref), notFound(ref), notFound(ref)},
         3,
         MediaOperationStatus::failed(QStringLiteral("The source file could not be found."))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        endpoint->script = {};
        endpoint->script.queuedWriteResults = c.answers;
        const auto result = runWithin(scheduler, makeRun({nodeFor(operation, 2)}));
        ASSERT_EQ(result.operationResults.size(), 1u);
        EXPECT_EQ(result.operationResults.front().status(), c.status);
        EXPECT_EQ(endpoint->script.performed.size(), c.attempts);
        // Every write is attributed to nothing: this endpoint cannot carry it.
        EXPECT_EQ(endpoint->script.mutationIDs.back(), std::nullopt);
    }
}

TEST_F(RunnerThroughSchedulerTest, CancellingTheRunDuringAStepStopsBeforeTheNextStep)
{
    const auto operation =
        makeOperation(endpoint, QStringLiteral("a"), {updateMetadataStep(), trashStep(CullableRef{})});
    endpoint->script.writeResult = succeeded(operation.subject().cullable().ref);
    const auto run = makeRun({nodeFor(operation, 3)});
    endpoint->script.onWrite = [&] { scheduler.cancel(run.id); };

    const auto result = runWithin(scheduler, run);

    EXPECT_EQ(endpoint->script.performed.size(), 1u);
    ASSERT_EQ(result.operationResults.size(), 1u);
    EXPECT_EQ(result.operationResults.front().status(), MediaOperationStatus::cancelled());
}

} // namespace
} // namespace kestrum::test
