#include "Kestrum/activity/MediaActivityLog.h"
#include "Kestrum/core/Logging.h"
#include "Kestrum/model/MediaLocationSnapshot.h"
#include "Kestrum/operations/MediaOperationScheduler.h"
#include "tests/Kestrum/operations/SchedulerTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;

namespace {

using Status = MediaOperationStatus;

// Collects the lines of the "MediaOperations" category while it lives.
class LogCapture {
public:
    LogCapture()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("com.brenvik.kestrumv2.MediaOperations.info=true"));
        current() = this;
        previous_ = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(previous_);
        current() = nullptr;
        QLoggingCategory::setFilterRules({});
    }
    std::vector<std::pair<QtMsgType, QString>> lines() const
    {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    static LogCapture*& current()
    {
        static LogCapture* capture = nullptr;
        return capture;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        auto* capture = current();
        if (!capture || QLatin1String(context.category) != QLatin1String("com.brenvik.kestrumv2.MediaOperations"))
            return;
        std::lock_guard lock(capture->mutex_);
        capture->lines_.emplace_back(type, message);
    }

    mutable std::mutex mutex_;
    std::vector<std::pair<QtMsgType, QString>> lines_;
    QtMessageHandler previous_ = nullptr;
};

MediaEndpointOperationOutput updated(const CullableRef& ref, const QString& name)
{
    return {MediaEndpointOperationOutput::UpdatedResource{MediaResourceSnapshot{MediaResourceRef{ref}, name, {}}}};
}

QString upper(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

TEST(MediaOperationActivityTests, FinishedOperationsAreRecordedWithTheirOutcome)
{
    ScriptedRunner runner;
    auto log = std::make_shared<MediaActivityLog>();
    const auto source = makeEndpoint("src", MediaEndpointKind::ftp);
    const MediaLocationSnapshot sourceLocation{source->id(), MediaEndpointKind::ftp, QStringLiteral("Server"), {}};
    MediaOperationScheduler scheduler(runner.execute(), log, sourceLocation);

    const MediaAsset remote(MediaAssetRef{source->id(), "ftp://host/IMG_1.CR3"}, MediaAssetKind::raw, std::nullopt,
                            QStringLiteral("CR3"));
    const auto ok = makeOperation(source, "IMG_1", {updateMetadataStep()}, {remote});
    const auto broken = makeOperation(source, "IMG_2", {ingestStep(source)});
    const auto ref = ok.subject().cullable().ref;
    const auto shared = updated(ref, "shared");
    runner.script(
        ok, {[&](const MediaOperation& op, const auto&) {
            MediaEndpointOperationResult report{
                {ref}, {{ref, MediaEndpointOperationFailureReason::notFound()}}, {}, {shared, updated(ref, "own")}, {}};
            const MediaEndpointOperationWarning warning(ref,
                                                        MediaEndpointOperationWarningReason::skippedCollision("w"));
            return MediaOperationResult(QUuid::createUuid(), op.id(), ref, Status::success(),
                                        {MediaOperationOutput::endpointOutputs({shared})}, {report}, {warning}, true,
                                        std::nullopt, std::nullopt);
        }});
    runner.script(broken, {ScriptedRunner::fail("Broken", false)});

    const auto run = makeRun({nodeFor(ok), nodeFor(broken)}, {}, MediaActivityGroupKind::ingest, "Ingest");
    const auto result = runWithin(scheduler, run);
    EXPECT_EQ(result.snapshot.status, MediaActivityStatus::partialSuccess);

    const auto entries = log->entries();
    ASSERT_EQ(entries.size(), 2u);
    const auto& first = entries[0].cullable == ref ? entries[0] : entries[1];
    const auto& second = entries[0].cullable == ref ? entries[1] : entries[0];

    EXPECT_EQ(first.groupID, run.id);
    EXPECT_EQ(first.status, MediaActivityStatus::partialSuccess);
    EXPECT_EQ(first.action, MediaActivityAction::of(MediaActivityAction::Kind::updateXMP));
    EXPECT_FALSE(first.message);
    EXPECT_LE(first.startedAt, first.finishedAt);
    // Endpoint outputs of the result, warnings, then each report's failures and outputs; repeats dropped.
    const std::vector<MediaActivityOutput> expectedOutputs{
        {shared},
        {MediaEndpointOperationWarning(ref, MediaEndpointOperationWarningReason::skippedCollision("w"))},
        {MediaEndpointOperationFailure{ref, MediaEndpointOperationFailureReason::notFound()}},
        {updated(ref, "own")}};
    EXPECT_EQ(first.outputs, expectedOutputs);
    ASSERT_EQ(first.sourceResources.size(), 1u);
    EXPECT_EQ(first.sourceResources[0].displayName, QStringLiteral("IMG_1.CR3"));
    EXPECT_FALSE(first.sourceResources[0].location) << "not a local file";
    EXPECT_EQ(first.subject.location, sourceLocation) << "falls back to the scheduler's source location";
    EXPECT_EQ(first.subject.displayName, QStringLiteral("IMG_1"));

    EXPECT_EQ(second.status, MediaActivityStatus::failed);
    EXPECT_EQ(second.message, QStringLiteral("Broken"));
    EXPECT_EQ(second.action, MediaActivityAction::of(MediaActivityAction::Kind::copy));

    const auto groups = log->groups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].title, QStringLiteral("Ingest"));
    EXPECT_EQ(groups[0].kind, MediaActivityGroupKind::ingest);
    EXPECT_EQ(groups[0].status, MediaActivityStatus::partialSuccess);
    EXPECT_EQ(groups[0].progress, MediaActivityProgress(2, 2, 1, 1, 1, 0, 0));
}

TEST(MediaOperationActivityTests, RunsWithoutGroupKindRecordEntriesWithoutGroup)
{
    ScriptedRunner runner;
    auto log = std::make_shared<MediaActivityLog>();
    const auto folder = makeEndpoint("folder");
    const auto other = makeEndpoint("other");
    const MediaLocationSnapshot otherLocation{other->id(), MediaEndpointKind::filesystem, {}, {}};
    MediaOperationScheduler scheduler(runner.execute(), log, otherLocation);
    const auto operation = makeOperation(folder, "a");
    auto run = makeRun({nodeFor(operation)});
    run.activityAction = MediaActivityAction::rating(4);
    runWithin(scheduler, run);

    EXPECT_TRUE(log->groups().empty());
    const auto entries = log->entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_FALSE(entries[0].groupID);
    EXPECT_EQ(entries[0].action, MediaActivityAction::rating(4));
    // Another endpoint's location is not taken: the endpoint's id and kind alone.
    const MediaLocationSnapshot bare{folder->id(), MediaEndpointKind::filesystem, {}, {}};
    EXPECT_EQ(entries[0].subject.location, bare);
}

TEST(MediaOperationActivityTests, EveryFinishedOperationWritesOneLogLine)
{
    LogCapture capture;
    ScriptedRunner runner;
    MediaOperationScheduler scheduler(runner.execute());
    const auto folder = makeEndpoint("folder");
    const auto destination = makeEndpoint("dest");
    const auto failing =
        makeOperation(folder, "a", {ingestStep(destination), updateMetadataStep(), updateMetadataStep()});
    const auto fine = makeOperation(folder, "b");
    runner.script(
        failing, {[&](const MediaOperation& op, const auto&) {
            const auto created = Cullable{CullableRef{destination->id(), "new"}, {}, {}};
            MediaEndpointOperationResult report{{op.subject().cullable().ref}, {}, {}, {updated(created.ref, "x")}, {}};
            return MediaOperationResult(
                QUuid::createUuid(), op.id(), op.subject().cullable().ref, Status::failed("Disk gone"),
                {MediaOperationOutput::endpointChangeSignals(
                     destination->id(),
                     {MediaEndpointChangeSignal::reset(), MediaEndpointChangeSignal::detailsMayHaveChanged()}),
                 MediaOperationOutput::createdCullables({{CreateCullableRequestID{"r"}, created}}),
                 MediaOperationOutput::endpointOutputs({})},
                {report}, {}, false, std::nullopt, std::nullopt);
        }});
    const auto run = makeRun({nodeFor(failing), nodeFor(fine)});
    runWithin(scheduler, run);

    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 2u);
    const auto& failedLine = lines[0].second.contains(upper(failing.id())) ? lines[0] : lines[1];
    const auto& fineLine = lines[0].second.contains(upper(failing.id())) ? lines[1] : lines[0];
    EXPECT_EQ(failedLine.first, QtCriticalMsg);
    EXPECT_EQ(fineLine.first, QtInfoMsg);
    const auto expected = QStringLiteral("Operation %1 finished run=%2 node=%1 status=failed(\"Disk gone\") subject=%3 "
                                         "sourceEndpoint=folder sourceKind=filesystem "
                                         "steps=createCullable:1,updateMetadata:2 "
                                         "outputs=createdCullables:1,endpointOutputs:0,endpointChangeSignals:2 "
                                         "endpointResults=succeeded:1,failed:0,warnings:0,outputs:1")
                              .arg(upper(failing.id()), upper(run.id),
                                   kestrum::log::privateValue(failing.subject().cullable().ref.rawValue));
    EXPECT_EQ(failedLine.second, expected);
    EXPECT_FALSE(failedLine.second.contains(QStringLiteral("item:a"))) << "the item is private";
    EXPECT_TRUE(fineLine.second.contains(QStringLiteral("status=success ")));
    EXPECT_TRUE(fineLine.second.contains(QStringLiteral("steps=none ")));
}

TEST(MediaOperationActivityTests, SourceFilesAreLocatedAsTheyWereBeforeTheOperationMovedThem)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString real = root.filePath("real"), linked = root.filePath("linked");
    ASSERT_TRUE(QDir().mkpath(real));
    ASSERT_TRUE(QFile::link(real, linked));
    const QString file = real + "/IMG_1.JPG";
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("x");
    }
    const QString resolved = QFileInfo(file).canonicalFilePath();
    const auto folder = makeEndpoint("folder");
    const MediaAsset asset(MediaAssetRef{folder->id(), QUrl::fromLocalFile(linked + "/IMG_1.JPG").toString()},
                           MediaAssetKind::processed, std::nullopt, QStringLiteral("JPG"));
    const auto operation = makeOperation(folder, "IMG_1", {}, {asset});

    ScriptedRunner runner;
    runner.setDefault([&](const MediaOperation& op, const auto&) {
        QFile::remove(file); // trashed or moved by the operation
        return resultFor(op, Status::success());
    });
    auto log = std::make_shared<MediaActivityLog>();
    MediaOperationScheduler scheduler(runner.execute(), log);
    runWithin(scheduler, makeRun({nodeFor(operation)}));

    const auto entries = log->entries();
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_EQ(entries[0].sourceResources.size(), 1u);
    ASSERT_TRUE(entries[0].sourceResources[0].location);
    EXPECT_EQ(entries[0].sourceResources[0].location->displayPath, resolved);
    EXPECT_EQ(entries[0].subject.location, entries[0].sourceResources[0].location);
}
