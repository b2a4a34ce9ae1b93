#include "CommandSessionFixture.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

using test::FakeCommandSession;
using test::rawFirst;
using Reason = StackMutationFailureReason;

XMPPayload stackedPayload(const QString& stackID, std::int64_t position)
{
    XMPPayload payload;
    payload.vantrel.stackId = stackID;
    payload.vantrel.stackPosition = position;
    return payload;
}

// Items a and b form stack S; c is unstacked.
void stackAAndB(FakeCommandSession& f)
{
    f.endpoint->setPayload(f.a, stackedPayload("S", 0));
    f.endpoint->setPayload(f.b, stackedPayload("S", 1));
    f.session->details(f.a, rawFirst);
    f.session->details(f.b, rawFirst);
}

XMPPayloadPatch stackFieldsPatch(std::optional<QString> stackID, std::optional<std::int64_t> position)
{
    XMPPayloadPatch patch;
    patch.vantrel.stackId = XMPPatchValue<QString>::fromOptional(std::move(stackID));
    patch.vantrel.stackPosition = XMPPatchValue<std::int64_t>::fromOptional(position);
    return patch;
}

std::vector<std::pair<CullableRef, XMPPayloadPatch>> writtenStackPatches(const test::CommandTestEndpoint& endpoint)
{
    std::vector<std::pair<CullableRef, XMPPayloadPatch>> written;
    for (const auto& operation : endpoint.performed()) {
        if (const auto* update = std::get_if<MediaEndpointOperation::UpdateMetadata>(&operation.value)) {
            for (const auto& each : update->updates)
                written.emplace_back(each.ref, each.patch);
        }
    }
    std::sort(written.begin(), written.end(),
              [](const auto& x, const auto& y) { return x.first.rawValue < y.first.rawValue; });
    return written;
}

TEST(MediaSessionStackCommands, ACreatedStackIsWrittenAsTheMembersStackFieldsAlone)
{
    FakeCommandSession f;
    stackAAndB(f);
    const auto result = f.session->createStack({f.c, f.a}, "T", rawFirst, test::commandWritePolicy());
    EXPECT_TRUE(result.planningFailures.empty());
    ASSERT_TRUE(result.operationResult.has_value());
    // b is left alone in S, which therefore dissolves.
    EXPECT_EQ(result.operationResult->succeeded, (std::vector{f.a, f.b, f.c}));
    EXPECT_EQ(writtenStackPatches(*f.endpoint),
              (std::vector<std::pair<CullableRef, XMPPayloadPatch>>{{f.a, stackFieldsPatch("T", 1)},
                                                                    {f.b, stackFieldsPatch(std::nullopt, std::nullopt)},
                                                                    {f.c, stackFieldsPatch("T", 0)}}));
    const auto shown = f.session->cullable(f.c);
    ASSERT_TRUE(shown && shown->details && shown->details->metadata);
    EXPECT_EQ(shown->details->metadata->payload.vantrel.stackId, "T");
}

TEST(MediaSessionStackCommands, PlanningFailuresWriteNothingAndAreRecordedInPlainWords)
{
    using Command = std::function<StackMutationResult(FakeCommandSession&)>;
    const auto policy = test::commandWritePolicy();
    const struct {
        const char* name;
        Command command;
        std::vector<Reason> reasons;
        std::vector<QString> recordedFor;
        QString message;
    } cases[] = {
        {"a stack of one",
         [&](auto& f) { return f.session->createStack({f.c}, "T", rawFirst, policy); },
         {Reason::tooFewMembers},
         {"c"},
         "A stack requires at least two cullables."},
        {"unknown items: each reason once, in text order",
         [&](auto& f) {
             return f.session->addToStack({f.unknown, f.endpoint->ref("other")}, "S", std::nullopt, rawFirst, policy);
         },
         {Reason::notLoaded, Reason::detailsUnavailable, Reason::notLoaded, Reason::detailsUnavailable},
         {"other", "unknown"},
         "A selected cullable is no longer loaded. Stack metadata is unavailable."},
        {"items of different stacks",
         [&](auto& f) {
             return f.session->reorderStackMembers({f.a, f.c}, 0, rawFirst, policy);
         },
         {Reason::refsNotInSameStack},
         {"a", "c"},
         "The selected cullables are not in the same stack."},
        {"an empty identifier names no item",
         [&](auto& f) { return f.session->dissolveStack("", rawFirst, policy); },
         {Reason::emptyStackID},
         {},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCommandSession f;
        stackAAndB(f);
        const auto result = c.command(f);
        EXPECT_FALSE(result.operationResult.has_value());
        std::vector<Reason> reasons;
        for (const auto& failure : result.planningFailures)
            reasons.push_back(failure.reason);
        EXPECT_EQ(reasons, c.reasons);
        EXPECT_EQ(f.endpoint->writeCount(), 0);

        const auto entries = f.entries(MediaActivityStatus::failed);
        std::vector<QString> recordedFor;
        for (const auto& entry : entries) {
            recordedFor.push_back(entry.cullable.rawValue);
            EXPECT_EQ(entry.action, MediaActivityAction::of(MediaActivityAction::Kind::updateStack));
            EXPECT_EQ(entry.message, c.message);
        }
        std::sort(recordedFor.begin(), recordedFor.end());
        EXPECT_EQ(recordedFor, c.recordedFor);
    }
}

TEST(MediaSessionStackCommands, ItemsWhoseDetailsAreStillLoadingHoldEditsBackUnlessOutOfScope)
{
    auto endpoint = std::make_shared<test::CommandTestEndpoint>();
    const auto loading = endpoint->add("d", false);
    FakeCommandSession f(endpoint);
    const auto policy = test::commandWritePolicy();

    const auto refused = f.session->createStack({f.a, f.b}, "T", rawFirst, policy);
    EXPECT_FALSE(refused.operationResult);
    const StackMutationFailure stillLoading{loading, std::nullopt, Reason::detailsHydrationIncomplete};
    EXPECT_EQ(refused.planningFailures, std::vector{stillLoading});
    const auto entries = f.entries(MediaActivityStatus::failed);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].cullable, loading);
    EXPECT_EQ(entries[0].message, "Stack metadata has not finished loading.");
    EXPECT_EQ(f.endpoint->writeCount(), 0);

    const auto scoped =
        f.session->applyStackMutation(StackMutation::create("T", {f.a, f.b}), {f.a, f.b}, rawFirst, policy);
    ASSERT_TRUE(scoped.operationResult);
    EXPECT_EQ(scoped.operationResult->succeeded, (std::vector{f.a, f.b}));
}

TEST(MediaSessionStackCommands, AnEditThatChangesNothingWritesNothingAndIsRecordedAsSkipped)
{
    FakeCommandSession f;
    const auto result = f.session->removeFromStacks({f.c, f.a}, rawFirst, test::commandWritePolicy());
    EXPECT_EQ(result, (StackMutationResult{MediaEndpointOperationResult{}, {}}));
    EXPECT_EQ(f.endpoint->writeCount(), 0);
    const auto skipped = f.entries(MediaActivityStatus::skipped);
    ASSERT_EQ(skipped.size(), 2u);
    EXPECT_EQ(skipped[0].cullable, f.c);
    EXPECT_EQ(skipped[1].cullable, f.a);
    EXPECT_EQ(skipped[0].message, "No stack changes were needed.");
}

TEST(MediaSessionStackCommands, AProposalIsAppliedGroupByGroupWithTheProvidersIdentifiers)
{
    auto endpoint = std::make_shared<test::CommandTestEndpoint>();
    FakeCommandSession f(endpoint);
    const auto d = endpoint->add("d");
    f.session->loadCullables();
    for (const auto& ref : {f.a, f.b, f.c, d})
        f.session->details(ref, rawFirst);

    int calls = 0;
    const auto provider = [&] { return QStringLiteral("S%1").arg(++calls); };
    EXPECT_TRUE(f.session->applyAutoStackProposal({}, rawFirst, test::commandWritePolicy(), provider).empty());
    EXPECT_EQ(calls, 0);

    const auto results = f.session->applyAutoStackProposal(AutoStackProposal{{{f.a, f.b}, {f.c, d}}}, rawFirst,
                                                           test::commandWritePolicy(), provider);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].operationResult->succeeded, (std::vector{f.a, f.b}));
    EXPECT_EQ(results[1].operationResult->succeeded, (std::vector{f.c, d}));
    EXPECT_EQ(f.endpoint->payload(f.b).vantrel.stackId, "S1");
    EXPECT_EQ(f.endpoint->payload(d).vantrel.stackId, "S2");
    EXPECT_EQ(f.endpoint->payload(d).vantrel.stackPosition, 1);
}

} // namespace
} // namespace kestrum
