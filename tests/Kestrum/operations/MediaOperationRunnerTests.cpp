#include "Kestrum/metadata/EXIFPatch.h"
#include "Kestrum/metadata/StripMetadataOptions.h"
#include "Kestrum/operations/MediaOperationResult.h"
#include "Kestrum/operations/MediaOperationRunner.h"
#include "Kestrum/operations/WorkflowApplyEXIFStepContext.h"
#include "Kestrum/operations/WorkflowApplyIPTCStepContext.h"
#include "Kestrum/operations/WorkflowGraphSourceState.h"
#include "Kestrum/operations/WorkflowStripMetadataStepContext.h"
#include "Kestrum/workflow/WorkflowOperationState.h"
#include "tests/Kestrum/operations/OperationTestSupport.h"
#include "tests/Kestrum/operations/RunnerTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QImage>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace kestrum::test {
namespace {

using StepResult = MediaOperationRunner::StepExecutionResult;

MediaEndpointOperationWarning warningAbout(const QString& name)
{
    return MediaEndpointOperationWarning(CullableRef{MediaEndpointID{QStringLiteral("src")}, name},
                                         MediaEndpointOperationWarningReason::skippedCollision(name));
}

MediaEndpointOperationResult endpointResultFor(const QString& name)
{
    MediaEndpointOperationResult result;
    result.succeeded.push_back(CullableRef{MediaEndpointID{QStringLiteral("src")}, name});
    return result;
}

// A step result that reports one warning and one endpoint result named
// `tag`, so that the merged lists show which steps contributed.
StepResult tagged(const QString& tag, MediaOperationStatus status = MediaOperationStatus::success())
{
    auto result = StepResult::withStatus(std::move(status));
    result.warnings.push_back(warningAbout(tag));
    result.endpointResults.push_back(endpointResultFor(tag));
    return result;
}

QStringList warningNames(const MediaOperationResult& result)
{
    QStringList names;
    for (const auto& warning : result.warnings())
        names << warning.subject.cullable()->rawValue;
    return names;
}
QStringList endpointResultNames(const MediaOperationResult& result)
{
    QStringList names;
    for (const auto& endpointResult : result.endpointResults())
        names << endpointResult.succeeded.front().rawValue;
    return names;
}

// Hands out scripted step results in order and counts the calls; `during`
// runs inside each call with the shared workflow state.
struct ScriptedSteps {
    explicit ScriptedSteps(std::vector<StepResult> results) : results(std::move(results)) {}

    std::vector<StepResult> results;
    std::function<void(std::size_t, WorkflowOperationState&)> during;
    std::size_t calls = 0;

    MediaOperationRunner::StepHandler handler()
    {
        return [this](const MediaOperationStep&, const MediaOperation&, WorkflowOperationState& state,
                      const MediaOperationRunner::IsRunCancelled&, std::stop_token) {
            const auto index = calls++;
            if (during)
                during(index, state);
            return results.at(index);
        };
    }
};

struct RunnerTest : ::testing::Test {
    std::shared_ptr<FakeMediaEndpoint> source = makeEndpoint(QStringLiteral("src"));

    MediaOperation operationWithSteps(std::size_t count)
    {
        std::vector<MediaOperationStep> steps;
        for (std::size_t i = 0; i < count; ++i)
            steps.push_back(updateMetadataStep());
        return makeOperation(source, QStringLiteral("a"), std::move(steps));
    }
};

TEST_F(RunnerTest, OperationWithoutStepsSucceedsWithoutAskingTheRun)
{
    int asked = 0;
    const auto operation = operationWithSteps(0);
    const auto result = MediaOperationRunner::execute(operation, [&] { return ++asked, true; }, {});

    EXPECT_EQ(result.status(), MediaOperationStatus::success());
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(result.outputs().empty());
    EXPECT_TRUE(result.allowsAutomaticRetry());
    EXPECT_FALSE(result.sourceFingerprint());
    EXPECT_EQ(result.operationID(), operation.id());
    EXPECT_EQ(result.subject(), operation.subject().cullable().ref);
}

TEST_F(RunnerTest, CancelledBeforeTheFirstStepRunsNoHandler)
{
    struct Case {
        const char* name;
        bool runCancelled;
        bool taskStopped;
    };
    for (const Case& c : {Case{"run", true, false}, Case{"task", false, true}}) {
        SCOPED_TRACE(c.name);
        ScriptedSteps steps{{tagged("one")}};
        std::stop_source stop;
        if (c.taskStopped)
            stop.request_stop();
        const auto result = MediaOperationRunner::execute(
            operationWithSteps(1), [&] { return c.runCancelled; }, stop.get_token(), steps.handler());
        EXPECT_EQ(result.status(), MediaOperationStatus::cancelled());
        EXPECT_EQ(steps.calls, 0u);
        EXPECT_TRUE(result.warnings().empty());
        EXPECT_TRUE(result.allowsAutomaticRetry());
    }
}

TEST_F(RunnerTest, FirstUnsuccessfulStepEndsTheOperationWithEverythingSoFar)
{
    auto failing = tagged("two", MediaOperationStatus::failed(QStringLiteral("Disk gone")));
    failing.allowsAutomaticRetry = false;
    failing.interruption = MediaOperationInterruption::insufficientStorage(MediaEndpointID{QStringLiteral("dest")});
    const struct Case {
        const char* name;
        StepResult second;
    } cases[] = {
        {"skipped", tagged("two", MediaOperationStatus::skipped(QStringLiteral("Taken")))},
        {"failed", failing},
        {"cancelled", tagged("two", MediaOperationStatus::cancelled())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedSteps steps{{tagged("one"), c.second, tagged("three")}};
        const auto result = MediaOperationRunner::execute(
            operationWithSteps(3), [] { return false; }, {}, steps.handler());
        EXPECT_EQ(steps.calls, 2u);
        EXPECT_EQ(result.status(), c.second.status);
        EXPECT_EQ(warningNames(result), (QStringList{"one", "two"}));
        EXPECT_EQ(endpointResultNames(result), (QStringList{"one", "two"}));
        EXPECT_EQ(result.allowsAutomaticRetry(), c.second.allowsAutomaticRetry);
        EXPECT_EQ(result.interruption(), c.second.interruption);
    }
}

TEST_F(RunnerTest, FingerprintRetryAndInterruptionFollowTheDecidingStep)
{
    auto withPrint = [](StepResult result, const char* print) {
        if (print)
            result.sourceFingerprint = QString::fromLatin1(print);
        return result;
    };
    auto successIgnoringExtras = StepResult::success();
    successIgnoringExtras.allowsAutomaticRetry = false;
    successIgnoringExtras.interruption =
        MediaOperationInterruption::insufficientStorage(MediaEndpointID{QStringLiteral("dest")});

    const struct Case {
        const char* name;
        std::vector<StepResult> steps;
        std::optional<QString> fingerprint;
    } cases[] = {
        {"remembered across a silent step",
         {withPrint(StepResult::success(), "abc"), StepResult::success()},
         QStringLiteral("abc")},
        {"later one wins",
         {withPrint(StepResult::success(), "abc"), withPrint(StepResult::success(), "def")},
         QStringLiteral("def")},
        {"failing step without one drops it",
         {withPrint(StepResult::success(), "abc"), StepResult::failed(QStringLiteral("x"), true)},
         std::nullopt},
        {"success ignores retry and interruption", {successIgnoringExtras}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedSteps steps(c.steps);
        const auto result = MediaOperationRunner::execute(
            operationWithSteps(c.steps.size()), [] { return false; }, {}, steps.handler());
        EXPECT_EQ(result.sourceFingerprint(), c.fingerprint);
        if (result.status() == MediaOperationStatus::success()) {
            EXPECT_TRUE(result.allowsAutomaticRetry());
            EXPECT_FALSE(result.interruption());
        }
    }
}

TEST_F(RunnerTest, MaterialisedFilesAreReleasedExactlyOnceOnEveryExit)
{
    const struct Case {
        const char* name;
        std::vector<StepResult> steps;
        bool cancelAfterFirstStep;
        MediaOperationStatus::Kind status;
    } cases[] = {
        {"all steps succeed",
         {StepResult::success(), StepResult::success()},
         false,
         MediaOperationStatus::Kind::success},
        {"second step fails",
         {StepResult::success(), StepResult::failed(QStringLiteral("x"), true)},
         false,
         MediaOperationStatus::Kind::failed},
        {"run cancelled between steps",
         {StepResult::success(), StepResult::success()},
         true,
         MediaOperationStatus::Kind::cancelled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int released = 0;
        bool cancelled = false;
        ScriptedSteps steps(c.steps);
        steps.during = [&](std::size_t index, WorkflowOperationState& state) {
            if (index == 0) {
                state.materialized = MaterializedWorkflowItem{{}, false, [&] { ++released; }};
                cancelled = c.cancelAfterFirstStep;
            }
        };
        const auto result = MediaOperationRunner::execute(
            operationWithSteps(2), [&] { return cancelled; }, {}, steps.handler());
        EXPECT_EQ(result.status().kind(), c.status);
        EXPECT_EQ(released, 1);
    }
}

TEST_F(RunnerTest, CleanupStepReleasesOnceAndTheEndOfTheOperationDoesNotRepeatIt)
{
    int released = 0;
    auto materialize = [&](const MediaOperationStep&, const MediaOperation&, WorkflowOperationState& state,
                           const MediaOperationRunner::IsRunCancelled&, std::stop_token) {
        state.materialized = MaterializedWorkflowItem{{}, false, [&] { ++released; }};
        return StepResult::success();
    };
    auto operation = makeOperation(source, QStringLiteral("a"), {updateMetadataStep(), cleanupStep()});
    std::size_t index = 0;
    const auto result = MediaOperationRunner::execute(
        operation, [] { return false; }, {},
        [&](const MediaOperationStep& step, const MediaOperation& op, WorkflowOperationState& state,
            const MediaOperationRunner::IsRunCancelled& isRunCancelled, std::stop_token stop) {
            return index++ == 0 ? materialize(step, op, state, isRunCancelled, stop)
                                : MediaOperationRunner::executeStep(step, op, state, isRunCancelled, stop);
        });
    EXPECT_EQ(result.status(), MediaOperationStatus::success());
    EXPECT_EQ(released, 1);
}

TEST_F(RunnerTest, AThrowingHandlerEndsTheOperationAsAFailure)
{
    const auto result = MediaOperationRunner::execute(
        operationWithSteps(2), [] { return false; }, {},
        [](const MediaOperationStep&, const MediaOperation&, WorkflowOperationState&,
           const MediaOperationRunner::IsRunCancelled&,
           std::stop_token) -> StepResult { throw std::runtime_error("boom"); });
    EXPECT_EQ(result.status(), MediaOperationStatus::failed(QStringLiteral("boom")));
    EXPECT_FALSE(result.allowsAutomaticRetry());
}

TEST_F(RunnerTest, EndpointStepsOfTheRealDispatchReachTheSubjectsEndpoint)
{
    auto endpoint = std::make_shared<ScriptedEndpoint>(MediaEndpointID{QStringLiteral("src")});
    const auto operation = makeOperation(endpoint, QStringLiteral("a"), {updateMetadataStep(), updateEXIFStep()});
    endpoint->script.writeResult.succeeded = {operation.subject().cullable().ref};
    const auto result = MediaOperationRunner::execute(operation, [] { return false; }, {});
    EXPECT_EQ(result.status(), MediaOperationStatus::success());
    EXPECT_EQ(endpoint->script.performed.size(), 1u);
    EXPECT_EQ(endpoint->script.exifUpdates.size(), 1u);
    EXPECT_EQ(result.endpointResults().size(), 2u);
}

// A graph of two operations on one item: the first renames it, the second
// trashes it by the reference the graph was planned with.
TEST_F(RunnerTest, GraphOperationsSeeWhatEarlierOperationsRecorded)
{
    auto endpoint = std::make_shared<ScriptedEndpoint>(MediaEndpointID{QStringLiteral("src")});
    const Cullable original = makeCullable(endpoint, QStringLiteral("a"));
    const Cullable renamed = makeCullable(endpoint, QStringLiteral("b"));
    const MediaOperationSubject subject(endpoint, original, std::nullopt);
    auto graphState = std::make_shared<WorkflowGraphSourceState>(std::vector<MediaOperationSubject>{subject});

    const MediaOperation rename(
        QUuid::createUuid(), subject,
        {endpointStep(MediaEndpointOperation::rename({RenameRequest{
            original.ref, QStringLiteral("b"), NameCollisionPolicy::skip, WorkflowExtensionCaseOption::preserve}}))},
        graphState, original.ref);
    endpoint->script.writeResult.succeeded = {original.ref};
    endpoint->script.writeResult.cullableChanges = {MediaEndpointCullableChange{original.ref, renamed}};
    ASSERT_EQ(MediaOperationRunner::execute(rename, [] { return false; }, {}).status(),
              MediaOperationStatus::success());

    const MediaOperation trash(QUuid::createUuid(), subject, {trashStep(original.ref)}, graphState, original.ref);
    endpoint->script.writeResult = {};
    endpoint->script.writeResult.succeeded = {renamed.ref};
    const auto result = MediaOperationRunner::execute(trash, [] { return false; }, {});

    EXPECT_EQ(result.status(), MediaOperationStatus::success());
    ASSERT_EQ(endpoint->script.performed.size(), 2u);
    EXPECT_EQ(endpoint->script.performed[1].cullableRefs(), std::vector<CullableRef>{renamed.ref});
    EXPECT_EQ(result.subject(), original.ref);
}

TEST_F(RunnerTest, OnlySuccessfulStepsAreRecordedInTheGraph)
{
    const MediaOperationSubject subject(source, makeCullable(source, QStringLiteral("a")), std::nullopt);
    auto graphState = std::make_shared<WorkflowGraphSourceState>(std::vector<MediaOperationSubject>{subject});
    const MediaOperation operation(QUuid::createUuid(), subject, {updateMetadataStep()}, graphState,
                                   subject.cullable().ref);
    ScriptedSteps steps{{StepResult::failed(QStringLiteral("x"), true)}};
    MediaOperationRunner::execute(
        operation, [] { return false; }, {}, steps.handler());
    EXPECT_FALSE(graphState->value(subject.cullable().ref)->details);

    // A recorded metadata step leaves the item with details holding the
    // patched metadata.
    ScriptedSteps succeeding{{StepResult::success()}};
    MediaOperationRunner::execute(
        operation, [] { return false; }, {}, succeeding.handler());
    EXPECT_TRUE(graphState->value(subject.cullable().ref)->details);
}

// Every file of `folder` with its contents.
std::map<QString, QByteArray> folderContents(const QString& folder)
{
    std::map<QString, QByteArray> contents;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        QFile file(QDir(folder).filePath(name));
        contents[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    return contents;
}

// The metadata steps of the real dispatch write with the standard services
// (ExifTool, the sidecar writer) into a real JPEG. Stopped, they leave the
// files alone; not stopped, the same step changes them (EXIF written, a
// sidecar added, then metadata and sidecar stripped).
TEST_F(RunnerTest, MetadataStepsOfTheRealDispatchHonourTheOperationsStop)
{
    const vantrel::test::TempFolder folder;
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(folder.filePath("IMG_1.jpg"), "JPEG"));

    EXIFPatch patch;
    patch.dateTimeOriginal =
        EXIFPatchValue<QDateTime>::set(QDateTime(QDate(2011, 5, 1), QTime(9, 30), QTimeZone::utc()));
    XMPPayload payload;
    payload.iptcCore.headline = QStringLiteral("Harbour");
    struct Case {
        const char* name;
        MediaOperationStepContext context;
    };
    const Case cases[] = {
        {"apply EXIF", MediaOperationStepContext::workflowApplyEXIF(WorkflowApplyEXIFStepContext(patch, true))},
        {"apply IPTC", MediaOperationStepContext::workflowApplyIPTC(
                           WorkflowApplyIPTCStepContext(payload, XMPWritePolicy::sidecarOnly, true, true))},
        {"strip metadata", MediaOperationStepContext::workflowStripMetadata(
                               WorkflowStripMetadataStepContext(StripMetadataOptions{true, true, true}, true))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MediaOperationStep step(c.context);
        const auto operation = makeOperation(source, QStringLiteral("IMG_1"), {step});
        for (const bool stopped : {true, false}) {
            SCOPED_TRACE(stopped ? "stopped" : "not stopped");
            WorkflowOperationState state;
            MaterializedWorkflowOutput output;
            output.localBaseURL = QUrl::fromLocalFile(folder.filePath("IMG_1"));
            output.localAssetURLs = std::vector<QUrl>{QUrl::fromLocalFile(folder.filePath("IMG_1.jpg"))};
            state.materialized = MaterializedWorkflowItem{{output}, false, {}};
            std::stop_source stop;
            if (stopped)
                stop.request_stop();
            const auto before = folderContents(folder.path());

            const auto result = MediaOperationRunner::executeStep(
                step, operation, state, [] { return false; }, stop.get_token());
            if (stopped) {
                EXPECT_EQ(result.status, MediaOperationStatus::cancelled());
                EXPECT_EQ(folderContents(folder.path()), before);
                EXPECT_FALSE(state.effectiveMetadataPayload.has_value());
            } else {
                EXPECT_EQ(result.status, MediaOperationStatus::success()) << result.status.description().toStdString();
                EXPECT_NE(folderContents(folder.path()), before) << "the step changed the files";
            }
        }
    }
}

} // namespace
} // namespace kestrum::test
