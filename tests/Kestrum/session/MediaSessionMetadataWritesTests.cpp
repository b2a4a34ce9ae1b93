#include "CommandSessionFixture.h"

#include "Kestrum/operations/UpdateMetadataStepContext.h"

#include <gtest/gtest.h>

#include <future>

namespace kestrum {
namespace {

using test::FakeCommandSession;
using test::notFinished;
using test::notFound;
using test::ratingUpdate;
using test::rawFirst;

MediaActivityAction ratingAction(int rating)
{
    return MediaActivityAction::rating(rating);
}

TEST(MediaSessionMetadataWrites, PendingChangesShowAtOnceAndSettleByGeneration)
{
    FakeCommandSession f;
    f.endpoint->holdWrites();

    const auto first = f.session->submitMetadataUpdates({ratingUpdate(f.a, 5)}, rawFirst, ratingAction(5));
    EXPECT_EQ(first.optimisticallyUpdatedRefs, std::vector<CullableRef>{f.a});
    EXPECT_EQ(f.shownRating(f.a), 5);
    const auto second = f.session->submitMetadataUpdates({ratingUpdate(f.a, 3)}, rawFirst, ratingAction(3));
    EXPECT_EQ(f.shownRating(f.a), 3);

    // The older write ends: the newer pending change stays shown although
    // the endpoint now holds the older value.
    f.endpoint->allowWrites(1);
    EXPECT_EQ(first.completion.get().succeeded, std::vector<CullableRef>{f.a});
    EXPECT_EQ(f.endpoint->payload(f.a).workflow.rating, 5);
    EXPECT_EQ(f.shownRating(f.a), 3);

    f.endpoint->allowWrites(1);
    EXPECT_EQ(second.completion.get().succeeded, std::vector<CullableRef>{f.a});
    EXPECT_EQ(f.shownRating(f.a), 3);

    // Nothing is pending any more: the endpoint's value shows as read.
    XMPPayload changedElsewhere;
    changedElsewhere.workflow.rating = 1;
    f.endpoint->setPayload(f.a, changedElsewhere);
    f.session->details(f.a, rawFirst);
    EXPECT_EQ(f.shownRating(f.a), 1);
}

TEST(MediaSessionMetadataWrites, EveryItemOfAFinishedRunLeavesThePendingState)
{
    // The endpoint answers nothing about b: b fails as not finished and its
    // optimistic value goes, for a submitted and for an awaited write.
    for (const bool submitted : {true, false}) {
        SCOPED_TRACE(submitted ? "submitted" : "awaited");
        FakeCommandSession f;
        f.endpoint->ignore(f.b);
        const std::vector updates{ratingUpdate(f.unknown, 4), ratingUpdate(f.a, 4), ratingUpdate(f.b, 4)};
        const auto result = submitted
                                ? f.session->submitMetadataUpdates(updates, rawFirst, ratingAction(4)).completion.get()
                                : f.session->updateMetadata(updates, rawFirst, ratingAction(4));
        EXPECT_EQ(result.succeeded, std::vector<CullableRef>{f.a});
        EXPECT_EQ(result.failed, (std::vector{notFound(f.unknown), notFinished(f.b)}));
        EXPECT_EQ(f.shownRating(f.a), 4);
        EXPECT_EQ(f.shownRating(f.b), std::nullopt);
    }
}

TEST(MediaSessionMetadataWrites, ACancelledCompletionFailsItsItemsAndClearsTheirPendingChanges)
{
    FakeCommandSession f;
    f.endpoint->holdWrites();
    std::stop_source cancel;
    const auto run = f.session->submitMetadataUpdates({ratingUpdate(f.unknown, 2), ratingUpdate(f.a, 2)}, rawFirst,
                                                      ratingAction(2), {}, cancel.get_token());
    EXPECT_EQ(f.shownRating(f.a), 2);
    cancel.request_stop();

    const auto result = run.completion.get();
    EXPECT_TRUE(result.succeeded.empty());
    EXPECT_EQ(result.failed, (std::vector{notFound(f.unknown), notFinished(f.a)}));
    EXPECT_EQ(f.shownRating(f.a), std::nullopt);
    f.endpoint->allowWrites(1);
}

TEST(MediaSessionMetadataWrites, ADisconnectedSourceFailsEveryItemAndRunsNothing)
{
    FakeCommandSession f;
    f.endpoint->setConnectionState(
        MediaEndpointConnectionState::disconnected(MediaEndpointDisconnectionReason::rootUnavailable()));
    const auto revision = f.session->currentRevision();
    const auto unavailable =
        MediaEndpointOperationFailureReason::endpointUnavailable(MediaEndpointDisconnectionReason::rootUnavailable());
    const std::vector expected{notFound(f.unknown), MediaEndpointOperationFailure{f.a, unavailable},
                               MediaEndpointOperationFailure{f.b, unavailable}};
    const std::vector updates{ratingUpdate(f.a, 1), ratingUpdate(f.unknown, 1), ratingUpdate(f.b, 1)};

    const auto submitted = f.session->submitMetadataUpdates(updates, rawFirst, ratingAction(1));
    ASSERT_EQ(submitted.completion.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_EQ(submitted.completion.get().failed, expected);
    EXPECT_TRUE(submitted.optimisticallyUpdatedRefs.empty());
    EXPECT_EQ(f.session->updateMetadata(updates, rawFirst, ratingAction(1)).failed, expected);

    EXPECT_EQ(f.endpoint->writeCount(), 0);
    EXPECT_EQ(f.shownRating(f.a), std::nullopt);
    EXPECT_EQ(f.session->currentRevision(), revision);
}

TEST(MediaSessionMetadataWrites, UpdatesOfUnknownItemsAloneGiveTheirFailuresAndChangeNothing)
{
    FakeCommandSession f;
    const auto revision = f.session->currentRevision();
    const auto run = f.session->submitMetadataUpdates({ratingUpdate(f.unknown, 1)}, rawFirst, ratingAction(1));
    EXPECT_EQ(run.completion.get().failed, std::vector{notFound(f.unknown)});
    EXPECT_TRUE(run.optimisticallyUpdatedRefs.empty());
    EXPECT_EQ(f.session->currentRevision(), revision);
    EXPECT_TRUE(f.log->entries().empty());
}

TEST(MediaSessionMetadataWrites, AnUpdateThatChangesNothingIsStillWrittenButNotShownAsPending)
{
    FakeCommandSession f;
    const MetadataUpdate empty{f.b, XMPPayloadPatch{}, test::commandWritePolicy(), std::nullopt};
    const auto run = f.session->submitMetadataUpdates({ratingUpdate(f.a, 2), empty}, rawFirst, ratingAction(2));
    EXPECT_EQ(run.optimisticallyUpdatedRefs, std::vector<CullableRef>{f.a});
    EXPECT_EQ(run.completion.get().succeeded, (std::vector{f.a, f.b}));
    EXPECT_EQ(f.endpoint->performed().size(), 2u);
}

TEST(MediaSessionMetadataWrites, OneNodePerKnownItemEachWithOneMetadataStep)
{
    FakeCommandSession f;
    const auto result = f.session->updateMetadata(
        {ratingUpdate(f.b, 5), ratingUpdate(f.unknown, 5), ratingUpdate(f.a, 5)}, rawFirst, ratingAction(5));
    EXPECT_EQ(result.succeeded, (std::vector{f.b, f.a}));
    EXPECT_EQ(result.failed, std::vector{notFound(f.unknown)});

    const auto operations = f.operations->all();
    ASSERT_EQ(operations.size(), 2u);
    for (const auto& operation : operations) {
        EXPECT_EQ(operation.subject().sourceEndpoint(), f.session->endpoint());
        EXPECT_FALSE(operation.subject().details().has_value());
        ASSERT_EQ(operation.steps().size(), 1u);
        const auto* step = operation.steps()[0].context().as<UpdateMetadataStepContext>();
        ASSERT_NE(step, nullptr);
        EXPECT_EQ(step->patch().workflow.rating, XMPPatchValue<std::int64_t>::set(5));
    }
    // The one failure found before the run is recorded.
    const auto failed = f.entries(MediaActivityStatus::failed);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].cullable, f.unknown);
}

TEST(MediaSessionMetadataWrites, ScheduledMetadataRunHasOneNodePerDistinctLoadedItem)
{
    FakeCommandSession f;
    XMPPayloadPatch patch;
    patch.vantrel.isFlagged = XMPPatchValue<bool>::set(true);
    const auto action = MediaActivityAction::flagged(true);
    const auto run =
        f.session->scheduledMetadataRun("Flag", patch, {f.b, f.unknown, f.a, f.b}, test::commandWritePolicy(), action);
    EXPECT_EQ(run.title, "Flag");
    EXPECT_EQ(run.activityAction, action);
    ASSERT_EQ(run.graph.nodes().size(), 2u);
    EXPECT_TRUE(run.graph.dependencies().empty());
    EXPECT_EQ(run.graph.nodes()[0].operation().subject().cullable().ref, f.b);
    EXPECT_EQ(run.graph.nodes()[1].operation().subject().cullable().ref, f.a);
    for (const auto& node : run.graph.nodes()) {
        EXPECT_EQ(node.id(), node.operation().id());
        EXPECT_EQ(node.maximumRetryCount(), 0);
        ASSERT_TRUE(node.cullableMutationClaim().has_value());
        EXPECT_EQ(node.cullableMutationClaim()->cullable, node.operation().subject().cullable().ref);
        EXPECT_TRUE(node.concurrencyClaims().empty());
    }
    EXPECT_TRUE(f.session->scheduledMetadataRun("None", patch, {f.unknown}, test::commandWritePolicy(), action)
                    .graph.nodes()
                    .empty());
}

TEST(MediaSessionMetadataWrites, ExifWritesForgetImagesOnlyWhenTheOrientationChanged)
{
    FakeCommandSession f;
    EXIFPatch rotate;
    rotate.orientation = EXIFPatchValue<EXIFOrientation>::set(EXIFOrientation::rotate90CW);
    EXIFPatch shift;
    shift.dateTimeOriginal = EXIFPatchValue<QDateTime>::set(QDateTime::currentDateTimeUtc());

    const auto rotated =
        f.session->updateEXIFPatch(rotate, {f.a, f.unknown, f.a}, MediaAssetSelection::all(), rawFirst);
    EXPECT_EQ(rotated.succeeded, std::vector<CullableRef>{f.a});
    EXPECT_EQ(rotated.failed, std::vector{notFound(f.unknown)});
    const auto shifted = f.session->updateEXIFDateTimeOriginal(QDateTime::currentDateTimeUtc(), {f.b}, rawFirst,
                                                               MediaAssetSelection::all());
    EXPECT_EQ(shifted.succeeded, std::vector<CullableRef>{f.b});

    const auto calls = f.analysis->calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], std::vector<CullableRef>{f.a});
    EXPECT_TRUE(calls[1].empty());
    const auto written = f.endpoint->exifUpdates();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].patch, rotate);
    EXPECT_TRUE(written[1].patch.dateTimeOriginal.isSet());
}

} // namespace
} // namespace kestrum
