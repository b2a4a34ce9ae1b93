#include "../filesystem/WritingEndpointSupport.h"
#include "../renditions/TinyDNG.h"
#include "OperationsTestSupport.h"

#include "Kestrum/endpoint/CreateCullableRequest.h"
#include "Kestrum/endpoint/CreateCullableResult.h"
#include "Kestrum/endpoint/CullableDetails.h"
#include "Kestrum/endpoint/MediaEndpointOperationOutput.h"
#include "Kestrum/endpoint/MoveCullableRequest.h"
#include "Kestrum/endpoint/NativeCullableMoveDestination.h"
#include "Kestrum/metadata/CaptureTimestamp.h"
#include "Kestrum/operations/MediaOperation.h"
#include "Kestrum/operations/WorkflowDelivery.h"
#include "Kestrum/workflow/WorkflowOperationState.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace kestrum;
using Kind = MediaOperationStatus::Kind;
using OutputKind = MediaOperationOutput::Kind;
using vantrel::test::TempFolder;
using kestrum::test::headline;

namespace {

// A destination that answers every creation with what the test scripts.
class ScriptedDestination : public test::FakeMediaEndpoint {
public:
    ScriptedDestination() : FakeMediaEndpoint(MediaEndpointID{"dest"}, MediaEndpointKind::camera) {}

    CreateCullableResult createCullables(const std::vector<CreateCullableRequest>& requests, std::stop_token) override
    {
        received.push_back(requests);
        return answer ? answer(requests) : CreateCullableResult{};
    }

    std::function<CreateCullableResult(const std::vector<CreateCullableRequest>&)> answer;
    std::vector<std::vector<CreateCullableRequest>> received;
};

CreatedCullable created(const QString& requestID)
{
    return CreatedCullable{CreateCullableRequestID{requestID}, Cullable{test::itemRef(requestID, "dest"), {}, {}}};
}

// A destination that moves items of the sources it is told to accept.
class MovingDestination : public ScriptedDestination, public NativeCullableMoveDestination {
public:
    bool canMoveNatively(const MediaOperationSubject& subject) const override
    {
        asked.push_back(subject.cullable().ref);
        return accepts;
    }

    CreateCullableResult moveCullables(const std::vector<MoveCullableRequest>& requests,
                                       const MediaOperationSubject& subject, std::stop_token) override
    {
        moves.push_back(requests);
        movedFrom = subject.sourceEndpoint();
        CreateCullableResult result;
        for (const auto& request : requests)
            result.created.push_back(created(request.id().rawValue));
        return result;
    }

    bool accepts = true;
    mutable std::vector<CullableRef> asked;
    std::vector<std::vector<MoveCullableRequest>> moves;
    std::shared_ptr<MediaEndpoint> movedFrom;
};


MediaEndpointOperationOutput endpointOutput(const QString& name)
{
    return {MediaEndpointOperationOutput::UpdatedResource{
        MediaResourceSnapshot{MediaResourceRef{test::itemRef(name, "dest")}, name, std::nullopt}}};
}

MediaEndpointOperationWarning requestWarning(const QString& id, MediaEndpointOperationWarningReason reason)
{
    return {MediaEndpointOperationSubject{CreateCullableRequestID{id}}, std::move(reason)};
}

MaterializedWorkflowOutput output(const QString& base, WorkflowOutputRole role = WorkflowOutputRole::standard)
{
    MaterializedWorkflowOutput out;
    out.localBaseURL = QUrl::fromLocalFile(base);
    out.role = role;
    return out;
}

MediaOperation operationFor(const Cullable& cullable, std::optional<CullableDetails> details = std::nullopt)
{
    return MediaOperation(QUuid::createUuid(),
                          MediaOperationSubject(test::makeEndpoint("source"), cullable,
                                                std::move(details)),
                          {});
}

Cullable plainItem()
{
    return Cullable{test::itemRef("file:///card/IMG_1.CR3"), QStringLiteral("IMG_1"), {}};
}

// Records the arguments of each request it builds.
struct RecordingBuilder {
    struct Call {
        QString id;
        std::optional<XMPPayload> payload;
        std::optional<QDateTime> date;
    };
    std::vector<Call> calls;

    WorkflowDelivery::RequestBuilder make()
    {
        return [this](const QString& id, const std::optional<XMPPayload>& payload, const std::optional<QDateTime>& date,
                      const MaterializedWorkflowOutput& out) {
            calls.push_back({id, payload, date});
            return CreateCullableRequest(CreateCullableRequestID{id}, out.localBaseURL, std::nullopt,
                                         CreateCullableSourceFileOperation::copy, std::nullopt, std::nullopt, {},
                                         out.assetSelection, NameCollisionPolicy::appendNumber,
                                         WorkflowExtensionCaseOption::preserve, XMPWritePolicy::sidecarOnly,
                                         std::nullopt, date, std::nullopt, true, {});
        };
    }
};

QDateTime newYearUTC(int year)
{
    return QDateTime(QDate(year, 1, 1), QTime(0, 0), QTimeZone::utc());
}

} // namespace

TEST(WorkflowDelivery, OneRequestPerOutputWithTheTrackOfItsRole)
{
    auto destination = std::make_shared<ScriptedDestination>();
    destination->answer = [](const std::vector<CreateCullableRequest>& requests) {
        CreateCullableResult result;
        for (const auto& request : requests)
            result.created.push_back(created(request.id().rawValue));
        return result;
    };
    test::WorkflowCreateFields fields;
    fields.endpoint = destination;
    const MediaOperation operation = operationFor(plainItem());
    WorkflowOperationState state;
    state.materialized = MaterializedWorkflowItem{
        {output("/w/a"), output("/w/b"), output("/w/c", WorkflowOutputRole::originalFiles)}, false, {}};
    state.effectiveMetadataPayload = headline("Effective");
    state.creationDate = newYearUTC(2001);
    state.originalFilesMetadataPayload = headline("Originals");
    state.originalFilesCreationDate = newYearUTC(1999);
    RecordingBuilder builder;

    const auto result = WorkflowDelivery::deliver(
        fields.make(), operation, state, [] { return false; }, {}, builder.make());

    EXPECT_EQ(result.status.kind(), Kind::success);
    const QString prefix = operation.id().toString(QUuid::WithoutBraces).toUpper();
    ASSERT_EQ(builder.calls.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(builder.calls[i].id, prefix + "-" + QString::number(i));
        EXPECT_EQ(builder.calls[i].payload, headline(i < 2 ? "Effective" : "Originals"));
        EXPECT_EQ(builder.calls[i].date, newYearUTC(i < 2 ? 2001 : 1999));
    }
    ASSERT_EQ(destination->received.size(), 1u); // all requests at once, in order
    EXPECT_EQ(destination->received[0].size(), 3u);
    ASSERT_EQ(result.outputs.size(), 2u);
    EXPECT_EQ(result.outputs[0].kind(), OutputKind::createdCullables);
    EXPECT_EQ(result.outputs[1].kind(), OutputKind::endpointOutputs);
}

TEST(WorkflowDelivery, EarlyEnds)
{
    auto destination = std::make_shared<ScriptedDestination>();
    test::WorkflowCreateFields fields;
    fields.endpoint = destination;
    const MediaOperation operation = operationFor(plainItem());
    WorkflowOperationState notMaterialized;
    WorkflowOperationState empty;
    empty.materialized = MaterializedWorkflowItem{};
    WorkflowOperationState one;
    one.materialized = MaterializedWorkflowItem{{output("/w/a")}, false, {}};
    std::stop_source stopped;
    stopped.request_stop();
    struct Case {
        const char* name;
        const WorkflowOperationState* state;
        bool taskCancelled;
        bool runCancelled;
        MediaOperationStatus expected;
    };
    const Case cases[] = {
        {"not materialized", &notMaterialized, false, false,
         MediaOperationStatus::failed("Workflow source was not materialized")},
        {"task cancelled", &one, true, false, MediaOperationStatus::cancelled()},
        {"run cancelled", &one, false, true, MediaOperationStatus::cancelled()},
        {"no outputs", &empty, false, false, MediaOperationStatus::skipped("Workflow source produced no outputs")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingBuilder builder;
        const auto result = WorkflowDelivery::deliver(
            fields.make(), operation, *c.state, [&] { return c.runCancelled; },
            c.taskCancelled ? stopped.get_token() : std::stop_token{}, builder.make());
        EXPECT_EQ(result.status, c.expected);
        EXPECT_TRUE(result.allowsAutomaticRetry);
        EXPECT_TRUE(result.outputs.empty());
    }
    EXPECT_TRUE(destination->received.empty());
}

TEST(WorkflowDelivery, JudgingTheDestinationsAnswer)
{
    const std::vector<CreateCullableRequestID> expected{{"op-0"}, {"op-1"}, {"op-2"}};
    const MediaEndpointID dest{"dest"};
    const auto signal = MediaEndpointChangeSignal::reset();
    struct Case {
        const char* name;
        CreateCullableResult answer;
        MediaOperationStatus status;
        std::vector<OutputKind> outputs;
        std::size_t createdCount;
        std::size_t warnings;
    };
    const auto adjusted = MediaEndpointOperationWarningReason::adjustedNameForCollision("IMG_1.jpg", "IMG_1-2.jpg");
    const Case cases[] = {
        {"all created",
         {{created("op-0"), created("op-1"), created("op-2")}, {}, {}, {endpointOutput("x")}, {}},
         MediaOperationStatus::success(),
         {OutputKind::createdCullables, OutputKind::endpointOutputs},
         3,
         0},
        {"two of three",
         {{created("op-0"), created("op-2"), created("other")}, {}, {}, {endpointOutput("x")}, {}},
         MediaOperationStatus::failed("Destination did not create every workflow output"),
         {OutputKind::createdCullables, OutputKind::endpointOutputs},
         2,
         0},
        {"two items for one request, none for another",
         {{created("op-0"), created("op-0"), created("op-2")}, {}, {}, {endpointOutput("x")}, {}},
         MediaOperationStatus::failed("Destination did not create every workflow output"),
         {OutputKind::createdCullables, OutputKind::endpointOutputs},
         3,
         0},
        {"every request answered, one twice",
         {{created("op-0"), created("op-1"), created("op-1"), created("op-2")}, {}, {}, {endpointOutput("x")}, {}},
         MediaOperationStatus::success(),
         {OutputKind::createdCullables, OutputKind::endpointOutputs},
         4,
         0},
        {"none, one warned",
         {{},
          {},
          {requestWarning("op-1", adjusted), requestWarning("other", adjusted),
           MediaEndpointOperationWarning{MediaEndpointOperationSubject{test::itemRef("x")}, adjusted}},
          {endpointOutput("x")},
          {}},
         MediaOperationStatus::skipped("IMG_1.jpg was saved as IMG_1-2.jpg to avoid replacing an existing file."),
         {},
         0,
         1},
        {"change signals only",
         {{}, {}, {}, {}, {signal}},
         MediaOperationStatus::failed("Destination did not create every workflow output"),
         {OutputKind::endpointChangeSignals},
         0,
         0},
        {"out of room",
         {{created("op-0")},
          {{CreateCullableRequestID{"other"}, MediaEndpointOperationFailureReason::permissionDenied()},
           {CreateCullableRequestID{"op-1"}, MediaEndpointOperationFailureReason::insufficientStorage()}},
          {requestWarning("op-2", adjusted)},
          {},
          {signal}},
         MediaOperationStatus::failed("The destination does not have enough available storage."),
         {OutputKind::endpointChangeSignals, OutputKind::createdCullables, OutputKind::endpointOutputs},
         1,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = WorkflowDelivery::workflowCreateStepResult(c.answer, expected, dest);
        EXPECT_EQ(result.status, c.status);
        std::vector<OutputKind> kinds;
        for (const auto& out : result.outputs)
            kinds.push_back(out.kind());
        EXPECT_EQ(kinds, c.outputs);
        for (const auto& out : result.outputs) {
            if (const auto* items = std::get_if<MediaOperationOutput::CreatedCullables>(&out.value)) {
                EXPECT_EQ(items->cullables.size(), c.createdCount);
            }
            if (const auto* raised = std::get_if<MediaOperationOutput::EndpointChangeSignals>(&out.value)) {
                EXPECT_EQ(raised->endpointID, dest);
            }
        }
        EXPECT_EQ(result.warnings.size(), c.warnings);
        EXPECT_TRUE(result.allowsAutomaticRetry);
        EXPECT_FALSE(result.interruption.has_value());
        EXPECT_TRUE(result.endpointResults.empty());
    }
}

// The deferred extraction writes the embedded JPEG of a source's own RAW file
// straight into a folder destination.
class DeferredExtraction : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(library.filePath("Out"));
        endpoint = std::make_shared<test::WritingFilesystemEndpoint>(
            FilesystemEndpoint::Roots{test::directRoot(library.path())}, false);
        preview = test::tinyJPEG(40, 30);
        test::writeFile(source.filePath("IMG_7.NEF"), test::tinyDNG({.previewJPEG = preview}));
        test::writeFile(source.filePath("IMG_7.JPG"), test::tinyJPEG(8, 8, Qt::green));
    }

    MediaAsset asset(const QString& name, MediaAssetKind kind, const QString& extension) const
    {
        return MediaAsset(
            MediaAssetRef{MediaEndpointID{"source"}, QUrl::fromLocalFile(source.filePath(name)).toString()}, kind, name,
            extension);
    }

    MediaOperationRunner::StepExecutionResult deliver(std::vector<MediaAsset> assets, int outputs = 1)
    {
        test::WorkflowCreateFields fields;
        fields.endpoint = endpoint;
        fields.destination = MediaEndpointDestinationRef{endpoint->id(), fileURLText(library.filePath("Out"), true)};
        fields.filenameTemplate = QStringLiteral("Delivered");
        const Cullable cullable{test::itemRef(QUrl::fromLocalFile(source.filePath("IMG_7")).toString()),
                                QStringLiteral("IMG_7"), std::move(assets)};
        CullableDetails details;
        details.ref = cullable.ref;
        EXIFData exif;
        exif.dateTimeOriginal = QDateTime(QDate(2021, 7, 8), QTime(9, 10, 11), QTimeZone::utc());
        exif.offsetTimeOriginal = QStringLiteral("+00:00");
        details.exif = MediaAssetEXIFData{MediaAssetRef{cullable.ref.endpointID, cullable.ref.rawValue}, exif};
        WorkflowOperationState state;
        state.materialized = MaterializedWorkflowItem{{}, true, {}};
        for (int i = 0; i < outputs; ++i)
            state.materialized->outputs.push_back(output(source.filePath("IMG_7")));
        state.defersEmbeddedJPEGExtractionToDestination = true;
        return MediaOperationRunner::executeWorkflowCreateCullable(fields.make(), operationFor(cullable, details),
                                                                   state, [] { return false; }, {});
    }

    QStringList delivered() const
    {
        return QDir(library.filePath("Out")).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot);
    }

    TempFolder library;
    TempFolder source;
    std::shared_ptr<test::WritingFilesystemEndpoint> endpoint;
    QByteArray preview;
};

TEST_F(DeferredExtraction, WritesTheEmbeddedJPEGIntoTheDestination)
{
    const auto result =
        deliver({asset("IMG_7.JPG", MediaAssetKind::processed, "JPG"), asset("IMG_7.NEF", MediaAssetKind::raw, "NEF")});
    ASSERT_EQ(result.status.kind(), Kind::success) << result.status.description().toStdString();
    // Only the extracted JPEG arrives: not the RAW file, not the camera's JPEG,
    // and no staging folder stays behind.
    EXPECT_EQ(delivered(), QStringList{"Delivered.jpg"});
    const QString file = library.filePath("Out/Delivered.jpg");
    EXPECT_EQ(QImage(file).size(), QSize(40, 30));
    EXPECT_EQ(test::exiftoolTag(file, "DateTimeOriginal"), "2021:07:08 09:10:11");
    EXPECT_TRUE(QFile::exists(source.filePath("IMG_7.NEF")));
    ASSERT_FALSE(result.outputs.empty());
    EXPECT_EQ(result.outputs.back().kind(), OutputKind::endpointOutputs);
}

TEST_F(DeferredExtraction, NeedsExactlyOneOutputWithARAWAsset)
{
    struct Case {
        const char* name;
        std::vector<MediaAsset> assets;
        int outputs;
    };
    const Case cases[] = {
        {"processed only", {asset("IMG_7.JPG", MediaAssetKind::processed, "JPG")}, 1},
        {"two outputs", {asset("IMG_7.NEF", MediaAssetKind::raw, "NEF")}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(deliver(c.assets, c.outputs).status,
                  MediaOperationStatus::skipped("Extract Embedded JPEG requires exactly one RAW source"));
        EXPECT_TRUE(delivered().isEmpty());
    }
}

TEST(WorkflowDelivery, DeferralTowardsAnotherKindOfDestinationSendsTheFilesAsMaterialized)
{
    auto destination = std::make_shared<ScriptedDestination>();
    test::WorkflowCreateFields fields;
    fields.endpoint = destination;
    WorkflowOperationState state;
    MaterializedWorkflowOutput out = output("/w/IMG_1");
    out.assetSelection = MediaAssetSelection::kind(MediaAssetKind::raw);
    state.materialized = MaterializedWorkflowItem{{out}, true, {}};
    state.defersEmbeddedJPEGExtractionToDestination = true;
    RecordingBuilder builder;
    const auto result = WorkflowDelivery::deliver(
        fields.make(), operationFor(plainItem()), state, [] { return false; }, {}, builder.make());
    EXPECT_EQ(result.status, MediaOperationStatus::failed("Destination did not create every workflow output"));
    ASSERT_EQ(destination->received.size(), 1u);
    EXPECT_EQ(destination->received[0].front().selection(), MediaAssetSelection::kind(MediaAssetKind::raw));
    EXPECT_TRUE(destination->received[0].front().copiesAssetsConcurrently());
}

TEST(WorkflowDelivery, ANativeMoveAsksTheDestinationAboutTheSubjectAndSendsOneRequest)
{
    const MediaAssetSelection selection = MediaAssetSelection::fileExtensions({QStringLiteral("cr3")});
    const MediaOperation operation = operationFor(plainItem());
    const QString operationID = operation.id().toString(QUuid::WithoutBraces).toUpper();

    auto moving = std::make_shared<MovingDestination>();
    test::WorkflowCreateFields fields;
    fields.endpoint = moving;
    RecordingBuilder builder;
    auto result = WorkflowDelivery::nativeMove(fields.make(), selection, operation, [] { return false; }, {},
                                               builder.make());
    EXPECT_EQ(result.status.kind(), Kind::success);
    ASSERT_EQ(moving->asked.size(), 1u);
    EXPECT_EQ(moving->asked[0], plainItem().ref);
    ASSERT_EQ(moving->moves.size(), 1u);
    ASSERT_EQ(moving->moves[0].size(), 1u);
    const MoveCullableRequest& move = moving->moves[0][0];
    EXPECT_EQ(move.id().rawValue, operationID);
    EXPECT_EQ(move.source().ref, plainItem().ref);
    EXPECT_EQ(move.preferredBaseName(), QStringLiteral("IMG_1"));
    EXPECT_EQ(move.selection(), selection);
    EXPECT_EQ(moving->movedFrom, operation.subject().sourceEndpoint());
    ASSERT_EQ(builder.calls.size(), 1u);
    EXPECT_EQ(builder.calls[0].id, operationID);
    EXPECT_FALSE(builder.calls[0].payload.has_value());
    EXPECT_TRUE(moving->received.empty()) << "nothing goes through the copying path";

    // Refusals: a destination that cannot move natively, or one that does not
    // accept this subject, fail before anything moves; cancellation comes after.
    const auto refused = MediaOperationStatus::failed(QStringLiteral("The destination cannot move this item directly"));
    auto plain = std::make_shared<ScriptedDestination>();
    fields.endpoint = plain;
    result = WorkflowDelivery::nativeMove(fields.make(), selection, operation, [] { return true; }, {},
                                          builder.make());
    EXPECT_EQ(result.status, refused);
    EXPECT_TRUE(result.allowsAutomaticRetry);

    auto unwilling = std::make_shared<MovingDestination>();
    unwilling->accepts = false;
    fields.endpoint = unwilling;
    result = WorkflowDelivery::nativeMove(fields.make(), selection, operation, [] { return true; }, {},
                                          builder.make());
    EXPECT_EQ(result.status, refused);
    EXPECT_TRUE(unwilling->moves.empty());

    fields.endpoint = moving;
    result = WorkflowDelivery::nativeMove(fields.make(), selection, operation, [] { return true; }, {},
                                          builder.make());
    EXPECT_EQ(result.status, MediaOperationStatus::cancelled());
    EXPECT_EQ(moving->moves.size(), 1u);
}
