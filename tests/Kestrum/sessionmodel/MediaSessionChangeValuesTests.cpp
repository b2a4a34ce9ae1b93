#include "Kestrum/sessionmodel/MediaSessionConnectionUpdate.h"
#include "Kestrum/sessionmodel/MediaSessionEvent.h"
#include "Kestrum/sessionmodel/MediaSessionUpdate.h"
#include "Kestrum/sessionmodel/MediaSessionWatchOptions.h"
#include "Kestrum/sessionmodel/OwnedMutationEffect.h"
#include "tests/Kestrum/sessionmodel/SessionModelTestItems.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <unordered_set>

using kestrum::CullableRef;
using kestrum::MediaEndpointChangeSignal;
using kestrum::MediaEndpointConnectionState;
using kestrum::MediaEndpointDisconnectionReason;
using kestrum::MediaEndpointReadError;
using kestrum::MediaSessionConnectionUpdate;
using kestrum::MediaSessionCullableChangeSet;
using kestrum::MediaSessionEvent;
using kestrum::MediaSessionReadContext;
using kestrum::MediaSessionReadFailure;
using kestrum::MediaSessionUpdate;
using kestrum::MediaSessionUpdateSource;
using kestrum::SessionCullable;
using namespace vantrel::test::sessionmodel;

namespace {

SessionCullable changeItem(const char* name) { return SessionCullable(cullable(QString::fromUtf8(name))); }

MediaSessionUpdate baseUpdate()
{
    return MediaSessionUpdate{
        vantrel::test::testEndpoint,
        7,
        MediaSessionUpdateSource::endpointSignals(
            {MediaEndpointChangeSignal::cullableRefsMayHaveChanged({itemRef("a")}),
             MediaEndpointChangeSignal::containersMayHaveChanged()}),
        MediaSessionCullableChangeSet{{changeItem("a")}, {changeItem("b")}, {itemRef("c")}, false},
        {itemRef("a")},
        {itemRef("b")},
        true,
        {changeItem("a"), changeItem("b")},
    };
}

} // namespace

TEST(MediaSessionCullableChangeSet, EmptyOnlyWithoutChangesOrReordering)
{
    struct Case {
        const char* what;
        MediaSessionCullableChangeSet changes;
        bool isEmpty;
    };
    const Case cases[] = {
        {"nothing", {}, true},
        {"order changed", {{}, {}, {}, true}, false},
        {"inserted", {{changeItem("a")}, {}, {}, false}, false},
        {"updated", {{}, {changeItem("a")}, {}, false}, false},
        {"removed", {{}, {}, {itemRef("a")}, false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.changes.isEmpty(), c.isEmpty);
    }
}

TEST(MediaSessionUpdate, EqualityComparesEveryFieldInOrder)
{
    struct Case {
        const char* what;
        std::function<void(MediaSessionUpdate&)> change;
    };
    const Case cases[] = {
        {"endpoint", [](MediaSessionUpdate& u) { u.endpointID = kestrum::MediaEndpointID{"E2"}; }},
        {"revision", [](MediaSessionUpdate& u) { ++u.revision; }},
        {"source case", [](MediaSessionUpdate& u) { u.source = MediaSessionUpdateSource::manualRefresh(); }},
        {"signal order",
         [](MediaSessionUpdate& u) {
             u.source = MediaSessionUpdateSource::endpointSignals(
                 {MediaEndpointChangeSignal::containersMayHaveChanged(),
                  MediaEndpointChangeSignal::cullableRefsMayHaveChanged({itemRef("a")})});
         }},
        {"signal payload",
         [](MediaSessionUpdate& u) {
             u.source = MediaSessionUpdateSource::endpointSignals(
                 {MediaEndpointChangeSignal::cullableRefsMayHaveChanged({itemRef("b")}),
                  MediaEndpointChangeSignal::containersMayHaveChanged()});
         }},
        {"inserted", [](MediaSessionUpdate& u) { u.cullables.inserted.clear(); }},
        {"updated item details",
         [](MediaSessionUpdate& u) { u.cullables.updated[0] = SessionCullable(cullable("b"), details("b")); }},
        {"removed", [](MediaSessionUpdate& u) { u.cullables.removed.push_back(itemRef("d")); }},
        {"order changed", [](MediaSessionUpdate& u) { u.cullables.orderChanged = true; }},
        {"details invalidated", [](MediaSessionUpdate& u) { u.detailsInvalidated.push_back(itemRef("b")); }},
        {"renditions invalidated", [](MediaSessionUpdate& u) { u.renditionsInvalidated.clear(); }},
        {"containers", [](MediaSessionUpdate& u) { u.containersMayHaveChanged = false; }},
        {"snapshot order", [](MediaSessionUpdate& u) { std::swap(u.snapshot[0], u.snapshot[1]); }},
        {"snapshot item completeness", [](MediaSessionUpdate& u) { u.snapshot[1].detailsAreComplete = true; }},
    };
    EXPECT_EQ(baseUpdate(), baseUpdate());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MediaSessionUpdate changed = baseUpdate();
        c.change(changed);
        EXPECT_NE(changed, baseUpdate());
    }
}

TEST(MediaSessionUpdateSource, CasesAndSignalListsCompareExactly)
{
    const auto signalA = MediaEndpointChangeSignal::reset();
    const auto signalB = MediaEndpointChangeSignal::detailsMayHaveChanged();
    EXPECT_NE(MediaSessionUpdateSource::manualRefresh(), MediaSessionUpdateSource::acceptedCreatedCullables());
    EXPECT_EQ(MediaSessionUpdateSource::manualRefresh(), MediaSessionUpdateSource::manualRefresh());
    EXPECT_NE(MediaSessionUpdateSource::endpointSignals({}), MediaSessionUpdateSource::manualRefresh());
    EXPECT_EQ(MediaSessionUpdateSource::endpointSignals({signalA, signalB}),
              MediaSessionUpdateSource::endpointSignals({signalA, signalB}));
    EXPECT_NE(MediaSessionUpdateSource::endpointSignals({signalA, signalB}),
              MediaSessionUpdateSource::endpointSignals({signalB, signalA}));
    EXPECT_NE(MediaSessionUpdateSource::endpointSignals({signalA}),
              MediaSessionUpdateSource::endpointSignals({signalA, signalA}));
    EXPECT_EQ(MediaSessionUpdateSource::endpointSignals({signalA}).endpointSignalList().size(), 1u);
    EXPECT_TRUE(MediaSessionUpdateSource::manualRefresh().endpointSignalList().empty());
}

TEST(MediaSessionReadFailure, EqualityComparesContextErrorAndItemFailures)
{
    using Failure = MediaSessionReadFailure;
    const auto unavailable = [](MediaEndpointDisconnectionReason reason) {
        return MediaEndpointReadError::endpointUnavailable(std::move(reason));
    };
    struct Case {
        const char* what;
        Failure a;
        Failure b;
        bool equal;
    };
    const Case cases[] = {
        {"both without error or items", {MediaSessionReadContext::details, {}, {}},
         {MediaSessionReadContext::details, {}, {}}, true},
        {"contexts differ", {MediaSessionReadContext::details, {}, {}}, {MediaSessionReadContext::image, {}, {}},
         false},
        {"error present on one side", {MediaSessionReadContext::refresh, {}, {}},
         {MediaSessionReadContext::refresh, MediaEndpointReadError::unreadable(), {}}, false},
        {"errors differ", {MediaSessionReadContext::refresh, MediaEndpointReadError::notFound(), {}},
         {MediaSessionReadContext::refresh, MediaEndpointReadError::unreadable(), {}}, false},
        {"unavailable reasons differ",
         {MediaSessionReadContext::refresh, unavailable(MediaEndpointDisconnectionReason::networkUnavailable()), {}},
         {MediaSessionReadContext::refresh, unavailable(MediaEndpointDisconnectionReason::serverUnavailable()), {}},
         false},
        {"unknown reasons compare their texts",
         {MediaSessionReadContext::refresh, unavailable(MediaEndpointDisconnectionReason::unknown("x")), {}},
         {MediaSessionReadContext::refresh, unavailable(MediaEndpointDisconnectionReason::unknown("y")), {}}, false},
        {"same unknown text",
         {MediaSessionReadContext::refresh, unavailable(MediaEndpointDisconnectionReason::unknown("x")), {}},
         {MediaSessionReadContext::refresh, unavailable(MediaEndpointDisconnectionReason::unknown("x")), {}}, true},
        {"item maps equal as wholes",
         {MediaSessionReadContext::details,
          {},
          {{itemRef("a"), MediaEndpointReadError::notFound()}, {itemRef("b"), MediaEndpointReadError::unreadable()}}},
         {MediaSessionReadContext::details,
          {},
          {{itemRef("b"), MediaEndpointReadError::unreadable()}, {itemRef("a"), MediaEndpointReadError::notFound()}}},
         true},
        {"item errors differ",
         {MediaSessionReadContext::details, {}, {{itemRef("a"), MediaEndpointReadError::notFound()}}},
         {MediaSessionReadContext::details, {}, {{itemRef("a"), MediaEndpointReadError::unreadable()}}}, false},
        {"item keys differ",
         {MediaSessionReadContext::details, {}, {{itemRef("a"), MediaEndpointReadError::notFound()}}},
         {MediaSessionReadContext::details, {}, {{itemRef("b"), MediaEndpointReadError::notFound()}}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.b == c.a, c.equal);
    }
}

TEST(MediaSessionEvent, SameCaseWithEqualPayloads)
{
    const MediaSessionReadFailure failure{MediaSessionReadContext::changeReconciliation, MediaEndpointReadError::unreadable(), {}};
    const auto updated = MediaSessionEvent::updated(baseUpdate());
    const auto failed = MediaSessionEvent::readFailed(failure);
    EXPECT_EQ(updated.kind(), MediaSessionEvent::Kind::updated);
    ASSERT_NE(updated.update(), nullptr);
    EXPECT_EQ(*updated.update(), baseUpdate());
    EXPECT_EQ(updated.readFailure(), nullptr);
    EXPECT_EQ(failed.kind(), MediaSessionEvent::Kind::readFailed);
    ASSERT_NE(failed.readFailure(), nullptr);
    EXPECT_EQ(*failed.readFailure(), failure);
    EXPECT_EQ(failed.update(), nullptr);

    EXPECT_EQ(updated, MediaSessionEvent::updated(baseUpdate()));
    EXPECT_NE(updated, failed);
    MediaSessionUpdate later = baseUpdate();
    later.revision += 1;
    EXPECT_NE(updated, MediaSessionEvent::updated(later));
    EXPECT_NE(failed, MediaSessionEvent::readFailed({MediaSessionReadContext::refresh, failure.error, {}}));
}

TEST(MediaSessionConnectionUpdate, EqualityComparesStatesWithTheirReasons)
{
    using Reason = MediaEndpointDisconnectionReason;
    const auto update = [](std::uint64_t revision, MediaEndpointConnectionState previous,
                           MediaEndpointConnectionState state) {
        return MediaSessionConnectionUpdate{vantrel::test::testEndpoint, revision, std::move(previous),
                                            std::move(state)};
    };
    const auto down = [](Reason reason) { return MediaEndpointConnectionState::disconnected(std::move(reason)); };
    const auto up = MediaEndpointConnectionState::connected();

    EXPECT_EQ(update(3, up, down(Reason::networkUnavailable())), update(3, up, down(Reason::networkUnavailable())));
    EXPECT_NE(update(3, up, down(Reason::networkUnavailable())), update(4, up, down(Reason::networkUnavailable())));
    EXPECT_NE(update(3, up, down(Reason::networkUnavailable())), update(3, up, down(Reason::serverUnavailable())));
    EXPECT_NE(update(3, down(Reason::networkUnavailable()), up), update(3, down(Reason::rootUnavailable()), up));
    EXPECT_EQ(update(3, up, down(Reason::unknown("gone"))), update(3, up, down(Reason::unknown("gone"))));
    EXPECT_NE(update(3, up, down(Reason::unknown("gone"))), update(3, up, down(Reason::unknown("lost"))));
    MediaSessionConnectionUpdate otherEndpoint = update(3, up, down(Reason::notAuthorized()));
    otherEndpoint.endpointID = kestrum::MediaEndpointID{"E2"};
    EXPECT_NE(otherEndpoint, update(3, up, down(Reason::notAuthorized())));

    // What tells the session whether a new state is a change to publish.
    EXPECT_NE(down(Reason::networkUnavailable()), down(Reason::serverUnavailable()));
    EXPECT_EQ(down(Reason::unknown("same")), down(Reason::unknown("same")));
    EXPECT_NE(down(Reason::unknown("one")), down(Reason::unknown("two")));
}

TEST(MediaSessionWatchOptions, HoldsAFractionOfASecondExactlyAndCanBeChanged)
{
    using namespace std::chrono_literals;
    kestrum::MediaSessionWatchOptions options(350ms, false);
    EXPECT_EQ(options.debounceInterval, 350ms);
    EXPECT_EQ(std::chrono::duration<double>(options.debounceInterval).count(), 0.35);
    EXPECT_FALSE(options.yieldInitialRefresh);
    options.debounceInterval = 1s;
    options.yieldInitialRefresh = true;
    EXPECT_EQ(options.debounceInterval, 1s);
    EXPECT_TRUE(options.yieldInitialRefresh);
}

TEST(MediaSessionValues, EnumerationsKeepTheirCaseNamesAndHash)
{
    const std::vector<std::pair<MediaSessionReadContext, const char*>> contexts{
        {MediaSessionReadContext::initialLoad, "initialLoad"},
        {MediaSessionReadContext::refresh, "refresh"},
        {MediaSessionReadContext::changeReconciliation, "changeReconciliation"},
        {MediaSessionReadContext::details, "details"},
        {MediaSessionReadContext::assetSummaries, "assetSummaries"},
        {MediaSessionReadContext::containers, "containers"},
        {MediaSessionReadContext::image, "image"}};
    std::unordered_set<MediaSessionReadContext> contextSet;
    for (const auto& [context, name] : contexts) {
        EXPECT_EQ(kestrum::toString(context), QString::fromUtf8(name));
        contextSet.insert(context);
    }
    EXPECT_EQ(contextSet.size(), contexts.size());

    using E = kestrum::OwnedMutationEffect;
    const std::unordered_set<E> effects{E::xmp, E::exif, E::filesystemAttributes, E::structural, E::xmp};
    EXPECT_EQ(effects.size(), 4u);
    EXPECT_EQ(kestrum::toString(E::filesystemAttributes), QStringLiteral("filesystemAttributes"));
}
