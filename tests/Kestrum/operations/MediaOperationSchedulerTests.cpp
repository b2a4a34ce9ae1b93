#include "Kestrum/activity/MediaActivityLog.h"
#include "Kestrum/model/MediaLocationSnapshot.h"
#include "Kestrum/operations/MediaOperationScheduler.h"
#include "tests/Kestrum/operations/SchedulerTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <set>

using namespace kestrum;
using namespace kestrum::test;

namespace {

using UpdateKind = MediaOperationSchedulerUpdate::Kind;
using Status = MediaOperationStatus;

struct SchedulerFixture : ::testing::Test {
    ScriptedRunner runner;
    std::shared_ptr<FakeMediaEndpoint> folder = makeEndpoint("folder", MediaEndpointKind::filesystem);
    std::unique_ptr<MediaOperationScheduler> scheduler = std::make_unique<MediaOperationScheduler>(runner.execute());

    ~SchedulerFixture() override
    {
        // Let every run end before the runner goes: running operations call it.
        runner.releaseAll();
        waitUntil([&] { return scheduler->activeRunSnapshots().empty() && runner.running() == 0; });
        scheduler.reset();
    }

    std::vector<MediaOperation> operations(int count, const std::shared_ptr<MediaEndpoint>& source,
                                           std::function<std::vector<MediaOperationStep>(int)> steps = {})
    {
        std::vector<MediaOperation> list;
        for (int i = 0; i < count; ++i)
            list.push_back(makeOperation(source, QStringLiteral("item%1").arg(i),
                                         steps ? steps(i) : std::vector<MediaOperationStep>{}));
        return list;
    }
    static std::vector<MediaOperationNode> nodes(const std::vector<MediaOperation>& operations,
                                                 std::int64_t maximumRetryCount = 0)
    {
        std::vector<MediaOperationNode> list;
        for (const auto& operation : operations)
            list.push_back(nodeFor(operation, maximumRetryCount));
        return list;
    }
};

const MediaOperationResult& onlyResult(const ScheduledMediaOperationRunResult& result)
{
    EXPECT_EQ(result.operationResults.size(), 1u);
    return result.operationResults.front();
}

} // namespace

TEST_F(SchedulerFixture, RunWithoutNodesIsSubmittedAndFinishedAtOnce)
{
    auto log = std::make_shared<MediaActivityLog>();
    MediaOperationScheduler logging(runner.execute(), log);
    auto updates = logging.updates();
    const auto run = makeRun({}, {}, MediaActivityGroupKind::workflow);
    const auto result = runWithin(logging, run);

    EXPECT_EQ(result.snapshot.status, MediaActivityStatus::success);
    EXPECT_EQ(result.snapshot.progress, MediaActivityProgress());
    EXPECT_TRUE(result.operationResults.empty());
    const auto seen = collectUntilFinished(updates, run.id);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].kind(), UpdateKind::runSubmitted);
    EXPECT_EQ(seen[0].snapshot()->status, MediaActivityStatus::running);
    EXPECT_EQ(seen[1].kind(), UpdateKind::runFinished);
    const auto groups = log->groups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].status, MediaActivityStatus::success);
    EXPECT_TRUE(groups[0].finishedAt);
    EXPECT_TRUE(logging.activeRunSnapshots().empty());
}

TEST_F(SchedulerFixture, UpdatesOfARunArriveInOrderAndItsStreamEnds)
{
    const auto ops = operations(3, folder);
    runner.script(ops[1], {ScriptedRunner::fail("Broken", false)});
    const auto run = makeRun(nodes(ops));
    auto perRun = scheduler->updatesForRun(run.id); // before the run exists
    auto all = scheduler->updates();
    scheduler->submit(run);

    const auto seen = collectUntilFinished(perRun, run.id);
    ASSERT_TRUE(endsFinished(seen));
    EXPECT_EQ(seen.front().kind(), UpdateKind::runSubmitted);
    EXPECT_EQ(countOf(seen, UpdateKind::operationStarted), 3);
    EXPECT_EQ(countOf(seen, UpdateKind::operationFinished), 3);
    for (size_t i = 0; i < seen.size(); ++i) {
        if (seen[i].kind() == UpdateKind::operationFinished) {
            ASSERT_LT(i + 1, seen.size());
            EXPECT_EQ(seen[i + 1].kind(), UpdateKind::runUpdated) << "a final result is followed by the run's snapshot";
        }
    }
    const auto& last = *seen.back().snapshot();
    EXPECT_EQ(last.status, MediaActivityStatus::partialSuccess);
    EXPECT_EQ(last.progress, MediaActivityProgress(3, 3, 2, 0, 1, 0, 0));
    // The per-run stream ends after runFinished; the all-updates stream goes on.
    EXPECT_TRUE(endsWithin(perRun));
    EXPECT_EQ(collectUntilFinished(all, run.id).size(), seen.size());

    // A per-run stream of a finished run receives nothing, neither when it
    // is opened nor while the scheduler runs another run to its end.
    auto late = scheduler->updatesForRun(run.id);
    EXPECT_EQ(runWithin(*scheduler, makeRun({nodeFor(makeOperation(folder, "later"))})).snapshot.status,
              MediaActivityStatus::success);
    EXPECT_FALSE(late.tryNext());
}

TEST_F(SchedulerFixture, FailedAttemptsAreRetriedUpToTheNodesLimit)
{
    struct Case {
        const char* name;
        std::int64_t maximumRetryCount;
        std::vector<ScriptedRunner::Outcome> outcomes;
        int expectedAttempts;
        Status expectedStatus;
    };
    const Case cases[] = {
        {"always fails", 2, {ScriptedRunner::fail("No")}, 3, Status::failed("No")},
        {"retry not allowed", 2, {ScriptedRunner::fail("No", false)}, 1, Status::failed("No")},
        {"succeeds at last",
         2,
         {ScriptedRunner::fail("No"), ScriptedRunner::fail("No"), ScriptedRunner::succeed()},
         3,
         Status::success()},
        {"skipped is final", 2, {ScriptedRunner::skip("Nothing")}, 1, Status::skipped("Nothing")},
        {"no retries", 0, {ScriptedRunner::fail("No")}, 1, Status::failed("No")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto operation = makeOperation(folder, "a");
        runner.script(operation, c.outcomes);
        std::vector<MediaOperationSchedulerUpdate> seen;
        const auto result = runWithin(*scheduler, makeRun({nodeFor(operation, c.maximumRetryCount)}),
                                      [&](const auto& u) { seen.push_back(u); });
        EXPECT_EQ(runner.attempts(operation), c.expectedAttempts);
        EXPECT_EQ(countOf(seen, UpdateKind::operationStarted), c.expectedAttempts);
        EXPECT_EQ(countOf(seen, UpdateKind::operationFinished), 1);
        EXPECT_EQ(onlyResult(result).status(), c.expectedStatus);
        EXPECT_EQ(result.snapshot.progress.completedUnitCount, 1);
    }
}

TEST_F(SchedulerFixture, RetriedNodeStartsBeforeUntouchedNodes)
{
    const auto ops = operations(3, folder);
    runner.script(ops[0], {ScriptedRunner::fail("Again"), ScriptedRunner::succeed()});
    std::vector<QUuid> starts;
    const auto camera = makeEndpoint("camera", MediaEndpointKind::camera); // one at a time
    std::vector<MediaOperation> serial;
    for (int i = 0; i < 3; ++i)
        serial.push_back(makeOperation(camera, QString::number(i)));
    runner.script(serial[0], {ScriptedRunner::fail("Again"), ScriptedRunner::succeed()});
    runWithin(*scheduler, makeRun(nodes(serial, 1)), [&](const auto& u) {
        if (u.kind() == UpdateKind::operationStarted)
            starts.push_back(u.operationID());
    });
    const std::vector<QUuid> expected{serial[0].id(), serial[0].id(), serial[1].id(), serial[2].id()};
    EXPECT_EQ(starts, expected);
}

TEST_F(SchedulerFixture, FinalRunStatusFollowsTheNodeOutcomes)
{
    const auto warned = [](const MediaOperation& op, const auto&) {
        return resultFor(op, Status::success(), true, std::nullopt,
                         {MediaEndpointOperationWarning(op.subject().cullable().ref,
                                                        MediaEndpointOperationWarningReason::skippedCollision("x"))});
    };
    using R = ScriptedRunner;
    struct Case {
        const char* name;
        std::vector<R::Outcome> outcomes;
        MediaActivityStatus expected;
    };
    const Case cases[] = {
        {"all success", {R::succeed(), R::succeed()}, MediaActivityStatus::success},
        {"success with warnings", {warned, R::succeed()}, MediaActivityStatus::partialSuccess},
        {"success and cancelled", {R::succeed(), R::cancel()}, MediaActivityStatus::partialSuccess},
        {"failed and cancelled", {R::fail("x", false), R::cancel()}, MediaActivityStatus::cancelled},
        {"failed and skipped", {R::fail("x", false), R::skip("y")}, MediaActivityStatus::failed},
        {"skipped and cancelled", {R::skip("y"), R::cancel()}, MediaActivityStatus::cancelled},
        {"all skipped", {R::skip("y"), R::skip("z")}, MediaActivityStatus::skipped},
        {"all cancelled", {R::cancel(), R::cancel()}, MediaActivityStatus::cancelled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto ops = operations(int(c.outcomes.size()), folder);
        for (size_t i = 0; i < ops.size(); ++i)
            runner.script(ops[i], {c.outcomes[i]});
        EXPECT_EQ(runWithin(*scheduler, makeRun(nodes(ops))).snapshot.status, c.expected);
    }
}

TEST_F(SchedulerFixture, PrerequisiteOutcomesSettleDependentsWithoutRunningThem)
{
    using R = ScriptedRunner;
    struct Case {
        const char* name;
        std::vector<R::Outcome> prerequisites;
        Status expected;
    };
    const Case cases[] = {
        {"failed", {R::fail("x", false), R::succeed()}, Status::failed("Prerequisite failed")},
        {"skipped and cancelled", {R::skip("x"), R::cancel()}, Status::cancelled()},
        {"skipped and success", {R::skip("x"), R::succeed()}, Status::skipped("Prerequisite skipped")},
        {"failed wins", {R::cancel(), R::fail("x", false)}, Status::failed("Prerequisite failed")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto ops = operations(4, folder);
        runner.script(ops[0], {c.prerequisites[0]});
        runner.script(ops[1], {c.prerequisites[1]});
        // 0 and 1 before 2, 2 before 3.
        const std::vector<MediaOperationDependency> edges{
            {ops[0].id(), ops[2].id()}, {ops[1].id(), ops[2].id()}, {ops[2].id(), ops[3].id()}};
        const auto result = runWithin(*scheduler, makeRun(nodes(ops), edges));
        ASSERT_EQ(result.operationResults.size(), 4u);
        const auto& dependent = result.operationResults[2];
        EXPECT_EQ(dependent.operationID(), ops[2].id());
        EXPECT_EQ(dependent.status(), c.expected);
        EXPECT_EQ(dependent.subject(), ops[2].subject().cullable().ref);
        EXPECT_TRUE(dependent.allowsAutomaticRetry());
        EXPECT_EQ(runner.attempts(ops[2]), 0);
        EXPECT_EQ(runner.attempts(ops[3]), 0);
        if (c.expected.kind() == Status::Kind::failed) {
            EXPECT_EQ(result.operationResults[3].status(), Status::failed("Prerequisite failed"));
        }
    }
}

TEST_F(SchedulerFixture, ProgressCountsPartialSuccessesAndSettledDependents)
{
    const auto ops = operations(3, folder);
    runner.script(ops[0], {[](const MediaOperation& op, const auto&) {
                      MediaEndpointOperationResult report;
                      report.warnings.emplace_back(op.subject().cullable().ref,
                                                   MediaEndpointOperationWarningReason::skippedCollision("x"));
                      return MediaOperationResult(QUuid::createUuid(), op.id(), op.subject().cullable().ref,
                                                  Status::success(), {}, {MediaEndpointOperationResult{}, report}, {},
                                                  true, std::nullopt, std::nullopt);
                  }});
    runner.script(ops[1], {ScriptedRunner::fail("x", false)});
    const auto result = runWithin(*scheduler, makeRun(nodes(ops), {{ops[1].id(), ops[2].id()}}));
    EXPECT_EQ(result.snapshot.progress, MediaActivityProgress(3, 3, 1, 1, 2, 0, 0));
}

TEST_F(SchedulerFixture, FolderEndpointRunsEightOperationsAtOnce)
{
    const auto destination = makeEndpoint("destination");
    const auto ops = operations(9, folder, [&](int) { return std::vector{ingestStep(destination)}; });
    runner.hold();
    const auto run = makeRun(nodes(ops));
    auto updates = scheduler->updatesForRun(run.id);
    scheduler->submit(run);
    // submit() returns once its dispatch is done, and while every operation
    // is held nothing else dispatches: the starts it made are all there are.
    EXPECT_EQ(countOf(drainAvailable(updates), UpdateKind::operationStarted), 8);
    ASSERT_TRUE(runner.waitForRunning(8));
    EXPECT_EQ(runner.running(), 8);
    EXPECT_EQ(runner.attempts(ops[8]), 0);
    runner.releaseOne();
    ASSERT_TRUE(waitForUpdate(updates, [&](const auto& u) {
        return u.kind() == UpdateKind::operationStarted && u.operationID() == ops[8].id();
    }));
    runner.releaseAll();
    collectUntilFinished(updates, run.id);
    EXPECT_EQ(runner.maxRunning(), 8);
}

TEST_F(SchedulerFixture, DestructiveLimitHoldsMovesButAdmitsCopies)
{
    const MediaOperationSourceScope scope{folder->id(), "root"};
    std::vector<MediaOperationNode> list;
    std::vector<MediaOperation> moves;
    for (int i = 0; i < 5; ++i) {
        moves.push_back(makeOperation(folder, QStringLiteral("move%1").arg(i)));
        list.push_back(
            nodeFor(moves.back(), 0,
                    {{scope, MediaOperationSourceAccess::moveOrDestructive, moves.back().subject().cullable().ref}}));
    }
    runner.hold();
    const auto moveRun = makeRun(list);
    auto moveUpdates = scheduler->updatesForRun(moveRun.id);
    scheduler->submit(moveRun);
    ASSERT_TRUE(runner.waitForRunning(4));

    const auto copy = makeOperation(folder, "copy");
    const auto copyRun = makeRun({nodeFor(copy)});
    auto copyUpdates = scheduler->updatesForRun(copyRun.id);
    scheduler->submit(copyRun);
    ASSERT_TRUE(runner.waitForRunning(5));
    EXPECT_EQ(runner.attempts(copy), 1);
    EXPECT_EQ(runner.attempts(moves[4]), 0);
    runner.releaseAll();
    collectUntilFinished(moveUpdates, moveRun.id);
    collectUntilFinished(copyUpdates, copyRun.id);
    EXPECT_EQ(runner.attempts(moves[4]), 1);
}

TEST_F(SchedulerFixture, LimitsAndClaimsHoldAcrossRuns)
{
    const auto camera = makeEndpoint("camera", MediaEndpointKind::camera);
    const auto other = makeEndpoint("other", MediaEndpointKind::ftp);
    const MediaOperationSourceScope scope{folder->id(), "root"};
    const auto read = MediaOperationSourceAccess::copyOrRead;
    const auto move = MediaOperationSourceAccess::moveOrDestructive;
    const MediaOperationConcurrencyClaim claimK("K", 1);
    const auto a = makeOperation(folder, "a");
    struct Case {
        const char* name;
        MediaOperationNode first, second;
        int runTogether; // how many of the two may be in the runner at once
    };
    const auto op = [](const std::shared_ptr<MediaEndpoint>& e, const char* n, std::vector<MediaOperationStep> s = {}) {
        return makeOperation(e, n, std::move(s));
    };
    const auto sameItem = [&](const char* name) {
        return MediaOperation(QUuid::createUuid(),
                              MediaOperationSubject(folder, makeCullable(folder, "shared"), std::nullopt),
                              {updateMetadataStep()});
        (void)name;
    };
    const Case cases[] = {
        {"camera", nodeFor(op(camera, "x")), nodeFor(op(camera, "y")), 1},
        {"named claim", nodeFor(op(folder, "x"), 0, {}, {claimK}), nodeFor(op(other, "y"), 0, {}, {claimK}), 1},
        {"two readers", nodeFor(op(folder, "x"), 0, {{scope, read, {}}}),
         nodeFor(op(other, "y"), 0, {{scope, read, {}}}), 2},
        {"read and move", nodeFor(op(folder, "x"), 0, {{scope, read, {}}}),
         nodeFor(op(other, "y"), 0, {{scope, move, {}}}), 1},
        {"move A read B", nodeFor(op(folder, "x"), 0, {{scope, move, CullableRef{folder->id(), "A"}}}),
         nodeFor(op(other, "y"), 0, {{scope, read, CullableRef{folder->id(), "B"}}}), 2},
        {"one mutation per item", nodeFor(sameItem("x")), nodeFor(sameItem("y")), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedRunner local;
        local.hold();
        {
            MediaOperationScheduler scheduler(local.execute());
            const auto first = makeRun({c.first}), second = makeRun({c.second});
            auto firstUpdates = scheduler.updatesForRun(first.id), secondUpdates = scheduler.updatesForRun(second.id);
            scheduler.submit(first);
            scheduler.submit(second);
            // Both dispatches are done, and nothing else dispatches while
            // every operation is held.
            EXPECT_EQ(countOf(drainAvailable(firstUpdates), UpdateKind::operationStarted) +
                          countOf(drainAvailable(secondUpdates), UpdateKind::operationStarted),
                      c.runTogether);
            ASSERT_TRUE(local.waitForRunning(c.runTogether));
            EXPECT_EQ(local.running(), c.runTogether);
            local.releaseAll();
            EXPECT_TRUE(waitForRunFinished(firstUpdates, first.id));
            EXPECT_TRUE(waitForRunFinished(secondUpdates, second.id));
            EXPECT_EQ(local.maxRunning(), c.runTogether);
        }
    }
}

TEST_F(SchedulerFixture, DisconnectedEndpointRequeuesWithoutCountingAndResumesOnReconnect)
{
    const auto share = makeConnectionEndpoint("share", MediaEndpointKind::ftp);
    const auto operation = makeOperation(share, "a");
    const auto disconnected =
        MediaEndpointConnectionState::disconnected(MediaEndpointDisconnectionReason::rootUnavailable());
    // The endpoint drops while the operation runs: the failure is not the operation's.
    runner.script(operation, {[&](const MediaOperation& op, const auto&) {
                                  share->setStateSilently(disconnected);
                                  return resultFor(op, Status::failed("Gone"));
                              },
                              ScriptedRunner::succeed()});
    const auto run = makeRun({nodeFor(operation, 0)});
    auto updates = scheduler->updatesForRun(run.id);
    scheduler->submit(run);

    const auto blocked = waitForUpdate(
        updates, [](const auto& u) { return u.kind() == UpdateKind::runUpdated && !u.snapshot()->blockers.empty(); });
    ASSERT_TRUE(blocked);
    const std::vector<MediaOperationRunBlocker> expected{
        {share->id(),
         MediaOperationRunBlockerReason::endpointDisconnected(MediaEndpointDisconnectionReason::rootUnavailable())}};
    EXPECT_EQ(blocked->snapshot()->blockers, expected);
    EXPECT_EQ(blocked->snapshot()->progress.completedUnitCount, 0);
    // The completion that requeued the node dispatched under the same lock
    // hold: once the lock is free again, that dispatch is over.
    scheduler->activeRunSnapshots();
    EXPECT_EQ(countOf(drainAvailable(updates), UpdateKind::operationStarted), 0);
    EXPECT_EQ(runner.attempts(operation), 1) << "no restart while disconnected";

    share->setState(MediaEndpointConnectionState::connected());
    const auto rest = collectUntilFinished(updates, run.id);
    ASSERT_TRUE(endsFinished(rest));
    EXPECT_EQ(rest.back().snapshot()->status, MediaActivityStatus::success);
    EXPECT_TRUE(rest.back().snapshot()->blockers.empty());
    EXPECT_EQ(countOf(rest, UpdateKind::operationFinished), 1);
    EXPECT_EQ(runner.attempts(operation), 2); // maximumRetryCount 0: the lost attempt was given back
}

TEST_F(SchedulerFixture, DisconnectedEndpointBlocksOnlyItsOwnNodes)
{
    const auto card = makeConnectionEndpoint("card", MediaEndpointKind::filesystem);
    const auto onCard = makeOperation(card, "a");
    const auto onFolder = makeOperation(folder, "b");
    card->setStateSilently(
        MediaEndpointConnectionState::disconnected(MediaEndpointDisconnectionReason::unknown("cable")));
    // A refused node holds up the nodes behind it in its run, so the folder node goes first.
    const auto run = makeRun({nodeFor(onFolder), nodeFor(onCard)});
    auto updates = scheduler->updatesForRun(run.id);
    scheduler->submit(run);
    ASSERT_TRUE(waitForUpdate(updates, [&](const auto& u) {
        return u.kind() == UpdateKind::operationFinished && u.operationID() == onFolder.id();
    }));
    EXPECT_EQ(runner.attempts(onCard), 0);
    const auto snapshots = scheduler->activeRunSnapshots();
    ASSERT_EQ(snapshots.size(), 1u);
    ASSERT_EQ(snapshots[0].blockers.size(), 1u);
    EXPECT_EQ(snapshots[0].blockers[0].endpointID, card->id());

    card->setState(MediaEndpointConnectionState::connected());
    const auto finished = waitForRunFinished(updates, run.id);
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->snapshot()->status, MediaActivityStatus::success);
    EXPECT_EQ(runner.attempts(onCard), 1);
}

TEST_F(SchedulerFixture, InsufficientStorageHoldsIngestRunsUntilRetried)
{
    const auto destination = makeEndpoint("destination");
    const auto full = [&](const MediaOperation& op, const auto&) {
        return resultFor(op, Status::failed("The destination does not have enough available storage."), false,
                         MediaOperationInterruption::insufficientStorage(destination->id()));
    };
    const auto ops = operations(2, folder, [&](int) { return std::vector{ingestStep(destination)}; });
    runner.script(ops[0], {full, ScriptedRunner::succeed()});
    const auto camera = makeEndpoint("camera", MediaEndpointKind::camera);
    const auto elsewhere = makeOperation(camera, "other");
    // One at a time through a shared claim, so the second ingest node waits behind the first.
    const MediaOperationConcurrencyClaim serial("serial", 1);
    const auto run = makeRun({nodeFor(elsewhere), nodeFor(ops[0], 0, {}, {serial}), nodeFor(ops[1], 0, {}, {serial})},
                             {}, MediaActivityGroupKind::ingest);
    auto updates = scheduler->updatesForRun(run.id);
    scheduler->submit(run);

    const auto blocked = waitForUpdate(
        updates, [](const auto& u) { return u.kind() == UpdateKind::runUpdated && !u.snapshot()->blockers.empty(); });
    ASSERT_TRUE(blocked);
    const std::vector<MediaOperationRunBlocker> expected{
        {destination->id(), MediaOperationRunBlockerReason::insufficientStorage()}};
    EXPECT_EQ(blocked->snapshot()->blockers, expected);
    // Another run still uses the destination.
    const auto otherRun =
        makeRun({nodeFor(makeOperation(folder, "y", {ingestStep(destination)}))}, {}, MediaActivityGroupKind::ingest);
    EXPECT_EQ(runWithin(*scheduler, otherRun).snapshot.status, MediaActivityStatus::success);
    EXPECT_EQ(runner.attempts(ops[0]), 1);
    EXPECT_EQ(runner.attempts(ops[1]), 0);
    // The node on the camera runs beside the blocked ones; on a busy machine
    // its worker may start only after the block was reported.
    EXPECT_TRUE(waitUntil([&] { return runner.attempts(elsewhere) == 1; })) << "nodes on other endpoints go on";

    scheduler->retryInsufficientStorage(run.id);
    const auto rest = collectUntilFinished(updates, run.id);
    ASSERT_TRUE(endsFinished(rest));
    EXPECT_EQ(rest.back().snapshot()->status, MediaActivityStatus::success);
    EXPECT_EQ(runner.attempts(ops[0]), 2);

    // The same result in a workflow run is final, and not retried.
    const auto workflowOp = makeOperation(folder, "w", {ingestStep(destination)});
    runner.script(workflowOp, {full});
    const auto result = runWithin(*scheduler, makeRun({nodeFor(workflowOp, 3)}, {}, MediaActivityGroupKind::workflow));
    EXPECT_EQ(onlyResult(result).status(), Status::failed("The destination does not have enough available storage."));
    EXPECT_EQ(runner.attempts(workflowOp), 1);
}

TEST_F(SchedulerFixture, PhotosLibraryWithoutAuthorizationFailsItsPendingWork)
{
    const auto library = makeConnectionEndpoint("library", MediaEndpointKind::applePhotos);
    const auto running = makeOperation(library, "a");
    const auto waiting = makeOperation(library, "b");
    const auto dependent = makeOperation(folder, "c");
    const auto notAuthorized =
        MediaEndpointConnectionState::disconnected(MediaEndpointDisconnectionReason::notAuthorized());
    // The running node fails after the library lost its authorization: final,
    // not requeued. It answers once the library's monitor has failed the
    // waiting node.
    auto all = scheduler->updates();
    runner.script(running, {[&](const MediaOperation& op, const auto&) {
                      library->setState(notAuthorized);
                      waitForUpdate(all, [&](const auto& u) {
                          return u.kind() == UpdateKind::operationFinished && u.operationID() == waiting.id();
                      });
                      return resultFor(op, Status::failed("Denied"));
                  }});
    const auto camera = makeEndpoint("c", MediaEndpointKind::camera);
    const MediaOperationConcurrencyClaim serial("serial", 1);
    const auto result = runWithin(
        *scheduler, makeRun({nodeFor(running, 0, {}, {serial}), nodeFor(waiting, 0, {}, {serial}), nodeFor(dependent)},
                            {{waiting.id(), dependent.id()}}));
    ASSERT_EQ(result.operationResults.size(), 3u);
    std::map<QUuid, MediaOperationResult> byOperation;
    for (const auto& r : result.operationResults)
        byOperation.emplace(r.operationID(), r);
    EXPECT_EQ(byOperation.at(waiting.id()).status(),
              Status::failed("The endpoint is unavailable because authorization was denied or restricted."));
    EXPECT_FALSE(byOperation.at(waiting.id()).allowsAutomaticRetry());
    EXPECT_EQ(byOperation.at(dependent.id()).status(), Status::failed("Prerequisite failed"));
    EXPECT_EQ(byOperation.at(running.id()).status(), Status::failed("Denied"));
    EXPECT_EQ(runner.attempts(running), 1);
    EXPECT_EQ(runner.attempts(waiting), 0);
    EXPECT_EQ(result.snapshot.status, MediaActivityStatus::failed);
}

TEST_F(SchedulerFixture, CancellingARunFinishesPendingAndRunningNodes)
{
    // The running node answers, after the cancellation, with a result that
    // would put it back to wait: in a run being cancelled it finishes as
    // cancelled instead, so that the run ends.
    const auto destination = makeEndpoint("destination");
    struct Case {
        const char* name;
        std::optional<MediaActivityGroupKind> kind;
        std::function<ScriptedRunner::Outcome(const std::shared_ptr<FakeConnectionEndpoint>&)> outcome;
    };
    const Case cases[] = {
        {"retryable failure", std::nullopt, [](const auto&) { return ScriptedRunner::fail("Interrupted"); }},
        {"storage shortage", MediaActivityGroupKind::ingest,
         [&](const auto&) -> ScriptedRunner::Outcome {
             return [&](const MediaOperation& op, const auto&) {
                 return resultFor(op, Status::failed("Full"), false,
                                  MediaOperationInterruption::insufficientStorage(destination->id()));
             };
         }},
        {"endpoint lost", std::nullopt,
         [](const std::shared_ptr<FakeConnectionEndpoint>& source) -> ScriptedRunner::Outcome {
             return [source](const MediaOperation& op, const auto&) {
                 source->setStateSilently(
                     MediaEndpointConnectionState::disconnected(MediaEndpointDisconnectionReason::rootUnavailable()));
                 return resultFor(op, Status::failed("Gone"));
             };
         }},
    };
    runner.setDefault(ScriptedRunner::cancelledOr(ScriptedRunner::succeed()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto camera = makeConnectionEndpoint(QStringLiteral("camera-") + c.name, MediaEndpointKind::camera);
        const auto ops = operations(3, camera, [&](int) { return std::vector{ingestStep(destination)}; });
        runner.script(ops[0], {c.outcome(camera)});
        runner.hold();
        const auto run = makeRun(nodes(ops, 5), {}, c.kind);
        auto updates = scheduler->updatesForRun(run.id);
        scheduler->submit(run);
        ASSERT_TRUE(runner.waitForRunning(1));
        scheduler->cancel(run.id);
        runner.releaseAll();
        const auto seen = collectUntilFinished(updates, run.id);
        ASSERT_TRUE(endsFinished(seen));
        EXPECT_EQ(seen.back().snapshot()->status, MediaActivityStatus::cancelled);
        EXPECT_EQ(seen.back().snapshot()->progress.cancelledCount, 3);
        EXPECT_EQ(countOf(seen, UpdateKind::operationStarted), 1);
        EXPECT_EQ(countOf(seen, UpdateKind::operationFinished), 3);
        EXPECT_EQ(runner.attempts(ops[0]), 1);
        // Cancelling again, or an unknown run, changes nothing.
        scheduler->cancel(run.id);
        scheduler->cancel(QUuid::createUuid());
        EXPECT_TRUE(scheduler->activeRunSnapshots().empty());
    }
}

TEST_F(SchedulerFixture, SuspendedRunStartsNothingUntilResumed)
{
    const auto ops = operations(2, folder);
    const auto run = makeRun(nodes(ops), {}, std::nullopt, "B");
    auto updates = scheduler->updatesForRun(run.id);
    scheduler->submit(run, true);
    const auto submitted = nextWithin(updates);
    ASSERT_TRUE(submitted);
    EXPECT_TRUE(submitted->snapshot()->isSuspended);

    const auto other = makeRun({}, {}, std::nullopt, "A");
    scheduler->suspend(run.id);      // already suspended: nothing
    scheduler->resume(other.id);     // unknown: nothing
    EXPECT_FALSE(updates.tryNext()); // both would have broadcast before returning
    EXPECT_EQ(runner.attempts(ops[0]), 0);
    ASSERT_EQ(scheduler->activeRunSnapshots().size(), 1u);

    scheduler->resume(run.id);
    const auto seen = collectUntilFinished(updates, run.id);
    ASSERT_TRUE(endsFinished(seen));
    EXPECT_EQ(seen.front().kind(), UpdateKind::runUpdated);
    EXPECT_FALSE(seen.front().snapshot()->isSuspended);
    EXPECT_EQ(seen.back().snapshot()->status, MediaActivityStatus::success);
}

TEST_F(SchedulerFixture, ActiveRunSnapshotsAreSortedByTitle)
{
    runner.hold();
    std::vector<ScheduledMediaOperationRun> runs;
    for (const char* title : {"B", "A", "C"}) {
        runs.push_back(makeRun({nodeFor(makeOperation(folder, title))}, {}, std::nullopt, title));
        scheduler->submit(runs.back(), QString(title) == "C");
    }
    std::vector<QString> titles;
    for (const auto& snapshot : scheduler->activeRunSnapshots())
        titles.push_back(snapshot.title);
    EXPECT_EQ(titles, (std::vector<QString>{"A", "B", "C"}));
    scheduler->cancel(runs[2].id);
}

TEST_F(SchedulerFixture, WaitingCallerGivesUpWhenStoppedWhileTheRunGoesOn)
{
    const auto operation = makeOperation(folder, "a");
    runner.hold();
    const auto run = makeRun({nodeFor(operation)});
    auto updates = scheduler->updatesForRun(run.id);
    std::stop_source stop;
    std::jthread stopper([&] {
        runner.waitForRunning(1);
        stop.request_stop();
    });
    const auto result = scheduler->run(run, {}, stop.get_token());
    EXPECT_EQ(result.snapshot.status, MediaActivityStatus::cancelled);
    EXPECT_EQ(result.snapshot.progress.totalUnitCount, 1);
    EXPECT_TRUE(result.operationResults.empty());
    runner.releaseAll();
    const auto finished = waitForRunFinished(updates, run.id);
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->snapshot()->status, MediaActivityStatus::success);
}

TEST_F(SchedulerFixture, OverlappingSubmissionsShareOneConnectionMonitor)
{
    const auto share = makeGatedConnectionEndpoint("share", MediaEndpointKind::ftp);
    runner.hold();
    const auto first = makeRun({nodeFor(makeOperation(share, "a"))});
    const auto second = makeRun({nodeFor(makeOperation(share, "b"))});
    auto firstUpdates = scheduler->updatesForRun(first.id), secondUpdates = scheduler->updatesForRun(second.id);
    std::jthread a([&] { scheduler->submit(first); });
    ASSERT_TRUE(share->waitForLoad()); // the first submission waits on the load
    std::jthread b([&] { scheduler->submit(second); });
    b.join(); // the second one meanwhile, without a load of its own
    share->open();
    a.join();
    EXPECT_EQ(share->openStreamCount(), 1);
    EXPECT_EQ(share->loadCount(), 1);
    runner.releaseAll();
    collectUntilFinished(firstUpdates, first.id);
    collectUntilFinished(secondUpdates, second.id);
    // The monitor stops once no run uses the endpoint.
    waitUntil([&] { return share->openStreamCount() == 0; });
    EXPECT_EQ(share->openStreamCount(), 0);

    // A later run follows the endpoint afresh.
    EXPECT_EQ(runWithin(*scheduler, makeRun({nodeFor(makeOperation(share, "c"))})).snapshot.status,
              MediaActivityStatus::success);
    EXPECT_EQ(share->loadCount(), 2);
}

TEST_F(SchedulerFixture, UpdatesNameOperationsByTheOperationsID)
{
    const auto operation = makeOperation(folder, "a");
    const QUuid nodeID = QUuid::createUuid();
    std::vector<MediaOperationSchedulerUpdate> seen;
    const auto result = runWithin(*scheduler, makeRun({MediaOperationNode(nodeID, operation)}),
                                  [&](const auto& u) { seen.push_back(u); });
    ASSERT_EQ(countOf(seen, UpdateKind::operationStarted), 1);
    const auto started =
        std::find_if(seen.begin(), seen.end(), [](const auto& u) { return u.kind() == UpdateKind::operationStarted; });
    EXPECT_EQ(started->operationID(), operation.id());
    EXPECT_EQ(onlyResult(result).operationID(), operation.id());
}

TEST_F(SchedulerFixture, SubscribersAreIndependentAndStreamsEndWithTheScheduler)
{
    auto first = scheduler->updates();
    auto second = scheduler->updates();
    const auto run = makeRun({nodeFor(makeOperation(folder, "a"))});
    runWithin(*scheduler, run);
    EXPECT_EQ(collectUntilFinished(first, run.id).size(), collectUntilFinished(second, run.id).size());

    first.cancel(); // one consumer stops; the other goes on
    const auto next = makeRun({nodeFor(makeOperation(folder, "b"))});
    runWithin(*scheduler, next);
    EXPECT_TRUE(waitForRunFinished(second, next.id));

    auto pending = scheduler->updatesForRun(QUuid::createUuid());
    scheduler.reset();
    EXPECT_TRUE(endsWithin(second));
    EXPECT_TRUE(endsWithin(pending));
    scheduler = std::make_unique<MediaOperationScheduler>(runner.execute());
}

TEST_F(SchedulerFixture, RunsTakeTurnsInTheOrderOfTheirIDs)
{
    const auto share = makeConnectionEndpoint("share", MediaEndpointKind::filesystem);
    share->setStateSilently(
        MediaEndpointConnectionState::disconnected(MediaEndpointDisconnectionReason::networkUnavailable()));
    auto first = makeRun({nodeFor(makeOperation(share, "a1")), nodeFor(makeOperation(share, "a2"))});
    auto second = makeRun({nodeFor(makeOperation(share, "b1")), nodeFor(makeOperation(share, "b2"))});
    if (second.id.toString(QUuid::WithoutBraces).toUpper() < first.id.toString(QUuid::WithoutBraces).toUpper())
        std::swap(first, second);
    auto all = scheduler->updates();
    scheduler->submit(second);
    scheduler->submit(first);
    EXPECT_EQ(runner.attempts(first.graph.nodes()[0].operation()), 0);

    share->setState(MediaEndpointConnectionState::connected()); // one dispatch finds room for all four
    std::vector<QUuid> starts;
    while (starts.size() < 4) {
        const auto update = waitForUpdate(all, [](const auto& u) { return u.kind() == UpdateKind::operationStarted; });
        if (!update)
            break;
        starts.push_back(update->operationID());
    }
    const std::vector<QUuid> expected{first.graph.nodes()[0].operation().id(), second.graph.nodes()[0].operation().id(),
                                      first.graph.nodes()[1].operation().id(),
                                      second.graph.nodes()[1].operation().id()};
    EXPECT_EQ(starts, expected);
}

TEST_F(SchedulerFixture, SuspensionStopsStartsButNotEndings)
{
    // The last node finishing while the run is suspended still finishes the run.
    const auto operation = makeOperation(folder, "a");
    runner.hold();
    const auto run = makeRun({nodeFor(operation)});
    auto updates = scheduler->updatesForRun(run.id);
    scheduler->submit(run);
    ASSERT_TRUE(runner.waitForRunning(1));
    scheduler->suspend(run.id);
    runner.releaseAll();
    const auto seen = collectUntilFinished(updates, run.id);
    ASSERT_TRUE(endsFinished(seen));
    EXPECT_TRUE(seen.back().snapshot()->isSuspended);
    EXPECT_EQ(seen.back().snapshot()->status, MediaActivityStatus::success);

    // Cancelling a suspended run finishes its pending nodes.
    const auto ops = operations(2, folder);
    const auto suspended = makeRun(nodes(ops));
    auto suspendedUpdates = scheduler->updatesForRun(suspended.id);
    scheduler->submit(suspended, true);
    scheduler->cancel(suspended.id);
    const auto ended = collectUntilFinished(suspendedUpdates, suspended.id);
    ASSERT_TRUE(endsFinished(ended));
    EXPECT_EQ(ended.back().snapshot()->status, MediaActivityStatus::cancelled);
    EXPECT_EQ(countOf(ended, UpdateKind::operationFinished), 2);
    EXPECT_EQ(countOf(ended, UpdateKind::operationStarted), 0);
}

TEST_F(SchedulerFixture, BlockersListStorageBeforeDisconnectionAndReachOnlyAffectedRuns)
{
    const auto destination = makeConnectionEndpoint("dest", MediaEndpointKind::filesystem);
    const auto ingest = makeOperation(folder, "a", {ingestStep(destination)});
    const auto waiting = makeOperation(folder, "b", {ingestStep(destination)});
    runner.script(ingest, {[&](const MediaOperation& op, const auto&) {
                      return resultFor(op, Status::failed("Full"), false,
                                       MediaOperationInterruption::insufficientStorage(destination->id()));
                  }});
    const MediaOperationConcurrencyClaim serial("serial", 1);
    const auto run = makeRun({nodeFor(ingest, 0, {}, {serial}), nodeFor(waiting, 0, {}, {serial})}, {},
                             MediaActivityGroupKind::ingest);
    auto updates = scheduler->updatesForRun(run.id);
    scheduler->submit(run);
    ASSERT_TRUE(waitForUpdate(updates, [](const auto& u) {
        return u.kind() == UpdateKind::runUpdated && u.snapshot()->blockers.size() == 1;
    }));

    // An unrelated run, held in the runner, sees nothing of the destination.
    const auto camera = makeEndpoint("camera", MediaEndpointKind::camera);
    runner.hold();
    const auto unrelated = makeRun({nodeFor(makeOperation(camera, "c"))});
    auto unrelatedUpdates = scheduler->updatesForRun(unrelated.id);
    scheduler->submit(unrelated);
    ASSERT_TRUE(runner.waitForRunning(1));
    ASSERT_EQ(nextWithin(unrelatedUpdates)->kind(), UpdateKind::runSubmitted);
    ASSERT_EQ(nextWithin(unrelatedUpdates)->kind(), UpdateKind::operationStarted);

    const auto reason = MediaEndpointDisconnectionReason::serverUnavailable();
    destination->setState(MediaEndpointConnectionState::disconnected(reason));
    const auto both = waitForUpdate(updates, [](const auto& u) {
        return u.kind() == UpdateKind::runUpdated && u.snapshot()->blockers.size() == 2;
    });
    ASSERT_TRUE(both);
    const std::vector<MediaOperationRunBlocker> expected{
        {destination->id(), MediaOperationRunBlockerReason::insufficientStorage()},
        {destination->id(), MediaOperationRunBlockerReason::endpointDisconnected(reason)}};
    EXPECT_EQ(both->snapshot()->blockers, expected);
    // The report's updates to every run were broadcast under one lock hold.
    scheduler->activeRunSnapshots();
    EXPECT_FALSE(unrelatedUpdates.tryNext()) << "no update for a run that does not use the endpoint";

    runner.script(ingest, {ScriptedRunner::succeed()});
    runner.releaseAll();
    destination->setState(MediaEndpointConnectionState::connected());
    scheduler->retryInsufficientStorage(run.id);
    const auto rest = collectUntilFinished(updates, run.id);
    ASSERT_TRUE(endsFinished(rest));
    EXPECT_EQ(rest.back().snapshot()->status, MediaActivityStatus::success);
    EXPECT_TRUE(rest.back().snapshot()->blockers.empty());
}

TEST_F(SchedulerFixture, CancellingWhileTheSubmissionLoadsConnectionStatesFinishesTheRunOnce)
{
    auto log = std::make_shared<MediaActivityLog>();
    MediaOperationScheduler logging(runner.execute(), log);
    const auto share = makeGatedConnectionEndpoint("share", MediaEndpointKind::ftp);
    const auto ops = operations(2, share);
    const auto run = makeRun(nodes(ops), {}, MediaActivityGroupKind::ingest, "Ingest");
    auto all = logging.updates();
    std::jthread submitter([&] { logging.submit(run); });
    ASSERT_TRUE(share->waitForLoad()); // the submission waits here while the caller cancels
    ASSERT_EQ(share->loadCount(), 1);
    logging.cancel(run.id);
    share->open();
    submitter.join();

    const auto seen = collectUntilFinished(all, run.id);
    ASSERT_TRUE(endsFinished(seen));
    EXPECT_EQ(seen.back().snapshot()->status, MediaActivityStatus::cancelled);
    EXPECT_EQ(countOf(seen, UpdateKind::operationFinished), 2);
    EXPECT_EQ(countOf(seen, UpdateKind::operationStarted), 0);
    // The submission has returned: whatever it broadcast is in the stream.
    EXPECT_FALSE(all.tryNext()) << "nothing of the run after its runFinished";
    EXPECT_TRUE(logging.activeRunSnapshots().empty());
    EXPECT_EQ(runner.attempts(ops[0]), 0);

    // The activity log shows the run as ended, not as running forever.
    const auto groups = log->groups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].status, MediaActivityStatus::cancelled);
    EXPECT_TRUE(groups[0].finishedAt);
    EXPECT_EQ(groups[0].progress, MediaActivityProgress(2, 2, 0, 0, 0, 0, 2));
}

TEST_F(SchedulerFixture, AnOperationThatThrowsFailsItsNodeAndTheRunGoesOn)
{
    const auto ops = operations(2, folder);
    runner.script(ops[0], {[](const MediaOperation&, const auto&) -> MediaOperationResult {
                      throw std::runtime_error("out of memory");
                  }});
    const auto result = runWithin(*scheduler, makeRun(nodes(ops, 3)));
    ASSERT_EQ(result.operationResults.size(), 2u);
    std::map<QUuid, MediaOperationResult> byOperation;
    for (const auto& r : result.operationResults)
        byOperation.emplace(r.operationID(), r);
    EXPECT_EQ(byOperation.at(ops[0].id()).status(), Status::failed("out of memory"));
    EXPECT_EQ(byOperation.at(ops[0].id()).subject(), ops[0].subject().cullable().ref);
    EXPECT_EQ(byOperation.at(ops[1].id()).status(), Status::success());
    EXPECT_EQ(runner.attempts(ops[0]), 1) << "not retried";
    EXPECT_EQ(result.snapshot.status, MediaActivityStatus::partialSuccess);
}

TEST_F(SchedulerFixture, CancellationReachesARunningOperationThatAsksAboutItsRunWhenStopped)
{
    // The operation's stop handler asks whether the run was cancelled; the
    // cancel must not be holding anything that question needs.
    std::mutex mutex;
    std::condition_variable answered;
    bool hasAnswer = false;
    std::atomic<bool> toldCancelled = false, started = false;
    MediaOperationScheduler local(
        [&](const MediaOperation& operation, const std::function<bool()>& isRunCancelled, std::stop_token stop) {
            const std::stop_callback onStop(stop, [&] {
                toldCancelled = isRunCancelled();
                std::lock_guard lock(mutex);
                hasAnswer = true;
                answered.notify_all();
            });
            started = true;
            std::unique_lock lock(mutex);
            answered.wait_for(lock, waitLimit, [&] { return hasAnswer; });
            return resultFor(operation, Status::cancelled());
        });
    const auto run = makeRun({nodeFor(makeOperation(folder, "a"))});
    auto updates = local.updatesForRun(run.id);
    local.submit(run);
    waitUntil([&] { return started.load(); });
    ASSERT_TRUE(started);

    auto cancelled = std::async(std::launch::async, [&] { local.cancel(run.id); });
    ASSERT_EQ(cancelled.wait_for(waitLimit), std::future_status::ready) << "cancel is stuck";
    const auto finished = waitForRunFinished(updates, run.id);
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->snapshot()->status, MediaActivityStatus::cancelled);
    EXPECT_TRUE(toldCancelled);
}

TEST(SchedulerConcurrencyTest, OverlappingRunsFromManyThreadsEachFinishOnceWithEveryResult)
{
    // Runs submitted, suspended, resumed and cancelled from several threads
    // at once, with retries and dependencies: every run must end exactly
    // once, with one result per node, within its endpoints' limits.
    const auto folder = makeEndpoint("folder", MediaEndpointKind::filesystem);
    const auto camera = makeEndpoint("camera", MediaEndpointKind::camera);
    const auto ftp = makeEndpoint("ftp", MediaEndpointKind::ftp);
    const std::vector<std::shared_ptr<MediaEndpoint>> endpoints{folder, camera, ftp};

    std::mutex mutex;
    std::condition_variable cancelled;
    bool cancelIssued = false; // the last run's operations wait for its cancellation
    std::map<QString, int> running, maxRunning;
    std::map<QUuid, int> attempts;
    MediaOperationScheduler scheduler(
        [&](const MediaOperation& operation, const std::function<bool()>& isRunCancelled, std::stop_token stop) {
            const auto endpoint = operation.subject().sourceEndpoint()->id().rawValue;
            int attempt = 0;
            {
                std::lock_guard lock(mutex);
                attempt = attempts[operation.id()]++;
                maxRunning[endpoint] = std::max(maxRunning[endpoint], ++running[endpoint]);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            {
                std::unique_lock lock(mutex);
                --running[endpoint];
                if (operation.subject().cullable().ref.rawValue.startsWith(QStringLiteral("item:r5")))
                    cancelled.wait_for(lock, waitLimit, [&] { return cancelIssued; });
            }
            if (stop.stop_requested() || isRunCancelled())
                return resultFor(operation, Status::cancelled());
            switch (qHash(operation.id()) % 4) {
            case 0:
                return resultFor(operation, attempt == 0 ? Status::failed("again") : Status::success());
            case 1:
                return resultFor(operation, Status::skipped("no"));
            default:
                return resultFor(operation, Status::success());
            }
        });

    constexpr int runCount = 6, nodeCount = 30;
    std::vector<ScheduledMediaOperationRun> runs;
    for (int r = 0; r < runCount; ++r) {
        std::vector<MediaOperationNode> list;
        std::vector<MediaOperationDependency> edges;
        for (int n = 0; n < nodeCount; ++n) {
            list.push_back(nodeFor(makeOperation(endpoints[size_t(n % 3)], QStringLiteral("r%1n%2").arg(r).arg(n)), 1));
            if (n % 5 == 4)
                edges.push_back({list[size_t(n - 1)].id(), list.back().id()});
        }
        runs.push_back(makeRun(std::move(list), std::move(edges), MediaActivityGroupKind::workflow));
    }
    std::vector<ChannelReceiver<MediaOperationSchedulerUpdate>> streams;
    for (const auto& run : runs)
        streams.push_back(scheduler.updatesForRun(run.id));

    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < 3; ++t) {
            threads.emplace_back([&, t] {
                scheduler.submit(runs[size_t(2 * t)]);
                scheduler.submit(runs[size_t(2 * t + 1)], t == 1);
            });
        }
        threads.emplace_back([&] {
            for (int i = 0; i < 20; ++i) {
                scheduler.suspend(runs[0].id);
                scheduler.resume(runs[0].id);
                std::this_thread::sleep_for(100us);
            }
        });
    }
    scheduler.resume(runs[3].id);
    scheduler.cancel(runs[5].id);
    {
        std::lock_guard lock(mutex);
        cancelIssued = true;
        cancelled.notify_all();
    }

    for (int r = 0; r < runCount; ++r) {
        SCOPED_TRACE(r);
        const auto seen = collectUntilFinished(streams[size_t(r)], runs[size_t(r)].id);
        ASSERT_TRUE(endsFinished(seen));
        EXPECT_TRUE(endsWithin(streams[size_t(r)])) << "the stream ends after runFinished";
        EXPECT_EQ(countOf(seen, UpdateKind::runSubmitted), 1);
        EXPECT_EQ(countOf(seen, UpdateKind::runFinished), 1);
        std::set<QUuid> finished;
        for (const auto& update : seen) {
            if (update.kind() == UpdateKind::operationFinished) {
                EXPECT_TRUE(finished.insert(update.result()->operationID()).second) << "one result per node";
            }
        }
        EXPECT_EQ(finished.size(), size_t(nodeCount));
        const auto& progress = seen.back().snapshot()->progress;
        EXPECT_EQ(progress.totalUnitCount, nodeCount);
        EXPECT_EQ(progress.completedUnitCount, nodeCount);
        EXPECT_EQ(progress.succeededCount + progress.failedCount + progress.skippedCount + progress.cancelledCount,
                  nodeCount);
        if (r == 5)
            EXPECT_EQ(progress.cancelledCount, nodeCount);
        else
            EXPECT_EQ(progress.cancelledCount, 0);
    }
    EXPECT_TRUE(scheduler.activeRunSnapshots().empty());
    std::lock_guard lock(mutex);
    EXPECT_LE(maxRunning["folder"], 8);
    EXPECT_LE(maxRunning["camera"], 1);
    EXPECT_LE(maxRunning["ftp"], 2);
}

TEST_F(SchedulerFixture, EndpointsOfFinishedNodesBlockNothing)
{
    const auto card = makeConnectionEndpoint("card", MediaEndpointKind::filesystem);
    const auto onCard = makeOperation(card, "a");
    const auto onFolder = makeOperation(folder, "b");
    std::promise<void> release;
    auto released = release.get_future().share();
    runner.script(onFolder, {[released](const MediaOperation& op, const auto&) {
                      released.wait_for(waitLimit);
                      return resultFor(op, Status::success());
                  }});
    const auto run = makeRun({nodeFor(onCard), nodeFor(onFolder)});
    auto updates = scheduler->updatesForRun(run.id);
    scheduler->submit(run);
    ASSERT_TRUE(waitForUpdate(updates, [&](const auto& u) {
        return u.kind() == UpdateKind::operationFinished && u.operationID() == onCard.id();
    }));
    ASSERT_EQ(nextWithin(updates)->kind(), UpdateKind::runUpdated);

    // A witness: another run whose node is running on the card. Its blockers
    // show when the card's reports have been applied.
    std::promise<void> releaseWitness;
    auto witnessReleased = releaseWitness.get_future().share();
    const auto onCardToo = makeOperation(card, "w");
    runner.script(onCardToo, {[witnessReleased](const MediaOperation& op, const auto&) {
                      witnessReleased.wait_for(waitLimit);
                      return resultFor(op, Status::success());
                  }});
    const auto witness = makeRun({nodeFor(onCardToo)});
    auto witnessUpdates = scheduler->updatesForRun(witness.id);
    scheduler->submit(witness);

    // The card goes away after its only node finished, and says so twice;
    // then once more for another reason, which the witness shows.
    const auto gone = MediaEndpointConnectionState::disconnected(MediaEndpointDisconnectionReason::rootUnavailable());
    card->setState(gone);
    card->setState(gone);
    const auto ejected = MediaEndpointDisconnectionReason::unknown("ejected");
    card->setState(MediaEndpointConnectionState::disconnected(ejected));
    const std::vector<MediaOperationRunBlocker> witnessBlockers{
        {card->id(), MediaOperationRunBlockerReason::endpointDisconnected(ejected)}};
    ASSERT_TRUE(waitForUpdate(witnessUpdates, [&](const auto& u) {
        return u.kind() == UpdateKind::runUpdated && u.snapshot()->blockers == witnessBlockers;
    }));
    scheduler->activeRunSnapshots(); // the report's updates to every run went out under one lock hold
    EXPECT_FALSE(updates.tryNext()) << "the run's blockers did not change";
    releaseWitness.set_value();
    ASSERT_TRUE(waitForRunFinished(witnessUpdates, witness.id));

    const auto snapshots = scheduler->activeRunSnapshots();
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_TRUE(snapshots[0].blockers.empty());

    release.set_value();
    const auto finished = waitForRunFinished(updates, run.id);
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->snapshot()->status, MediaActivityStatus::success);
    EXPECT_TRUE(finished->snapshot()->blockers.empty());
}

TEST_F(SchedulerFixture, TheSchedulerGoingStopsItsMonitorsAtOnceAndWaitsForItsRunningOperations)
{
    const auto share = makeConnectionEndpoint("share", MediaEndpointKind::ftp);
    runner.hold();
    const auto run = makeRun({nodeFor(makeOperation(share, "a")), nodeFor(makeOperation(share, "b"))},
                             {});
    auto updates = scheduler->updatesForRun(run.id);
    scheduler->submit(run);
    ASSERT_TRUE(runner.waitForRunning(2));
    ASSERT_EQ(share->openStreamCount(), 1);

    // The monitor ends at once; the running operations are told to stop and
    // waited for, so none of them outlives the scheduler.
    auto going = std::async(std::launch::async, [&] { scheduler.reset(); });
    waitUntil([&] { return share->openStreamCount() == 0; });
    EXPECT_EQ(share->openStreamCount(), 0);
    EXPECT_EQ(going.wait_for(50ms), std::future_status::timeout);

    runner.releaseAll();
    ASSERT_EQ(going.wait_for(waitLimit), std::future_status::ready);
    EXPECT_EQ(runner.running(), 0);
    const auto finished = waitForRunFinished(updates, run.id);
    ASSERT_TRUE(finished);
    // Both operations returned success: their results stand.
    EXPECT_EQ(finished->snapshot()->status, MediaActivityStatus::success);
    scheduler = std::make_unique<MediaOperationScheduler>(runner.execute());
}

TEST_F(SchedulerFixture, AMonitorWhoseReportEndsTheLastRunOnItsEndpointStopsItself)
{
    // Nothing runs while the library is locked; its monitor then reports that
    // authorization was denied, which fails every node on its own thread,
    // finishes the run and so ends the monitoring of the library.
    const auto library = makeConnectionEndpoint("library", MediaEndpointKind::applePhotos);
    library->setStateSilently(
        MediaEndpointConnectionState::disconnected(MediaEndpointDisconnectionReason::unknown("locked")));
    const auto ops = operations(2, library);
    const auto run = makeRun(nodes(ops));
    auto updates = scheduler->updatesForRun(run.id);
    scheduler->submit(run);
    library->setState(MediaEndpointConnectionState::disconnected(MediaEndpointDisconnectionReason::notAuthorized()));

    const auto finished = waitForRunFinished(updates, run.id);
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->snapshot()->status, MediaActivityStatus::failed);
    EXPECT_EQ(finished->snapshot()->progress.failedCount, 2);
    EXPECT_EQ(runner.attempts(ops[0]), 0);
    EXPECT_TRUE(waitUntil([&] { return library->openStreamCount() == 0; })) << "the monitor has ended";

    // The scheduler goes on: a later run follows the library afresh.
    library->setStateSilently(MediaEndpointConnectionState::connected());
    EXPECT_EQ(runWithin(*scheduler, makeRun({nodeFor(makeOperation(library, "c"))})).snapshot.status,
              MediaActivityStatus::success);
    EXPECT_EQ(library->loadCount(), 2);
}
