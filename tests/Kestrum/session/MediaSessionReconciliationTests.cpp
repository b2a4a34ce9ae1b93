#include "Kestrum/session/MediaSession.h"

#include "tests/Kestrum/session/MediaSessionHydrationTestSupport.h"
#include "tests/Kestrum/session/MediaSessionReconcileTestEndpoint.h"
#include "tests/Kestrum/session/RecordingAnalysisService.h"

#include "Kestrum/metadata/EXIFPatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace kestrum;
using namespace kestrum::test;
using namespace std::chrono_literals;

namespace {

// The session's own change of item a that a case starts from.
enum class OwnChange { none, attributes, exif, structural, unconfirmed };

using Names = std::vector<QString>;

struct ReconcileCase {
    const char* name;
    OwnChange own = OwnChange::none;
    bool listsTargets = true;
    // The endpoint's items when the signals are sent (a, b, c are loaded).
    Names listed = {"a", "b", "c"};
    Names targetedFailures = {};
    Names summaryFailures = {};
    // The batch; `own` is the mutation of the change of item a.
    std::function<std::vector<MediaEndpointChangeSignal>(const MediaEndpointMutationID& own,
                                                         const std::function<CullableRef(const QString&)>& ref)>
        batch;
    // Expected: the listings, the targeted listings and the summary reads made.
    int listings = 0;
    int targetedListings = 0;
    int summaryReads = 0;
    // Expected update (none when `updated` is false).
    bool updated = false;
    Names inserted = {};
    Names changed = {};
    Names removed = {};
    Names detailsInvalidated = {};
    Names renditionsInvalidated = {};
    bool containers = false;
    // Expected state afterwards.
    Names notHydrated = {};
    Names metadataOnly = {};
    Names failed = {};
};

using Signal = MediaEndpointChangeSignal;

const std::vector<ReconcileCase>& reconcileCases()
{
    static const std::vector<ReconcileCase> cases = {
        {.name = "containers only: targeted path with nothing to read",
         .batch = [](auto&, auto&) { return std::vector{Signal::containersMayHaveChanged()}; },
         .updated = true,
         .containers = true},
        {.name = "own attribute write: summary read, nothing stale, no event",
         .own = OwnChange::attributes,
         .batch =
             [](auto& own, auto& ref) {
                 return std::vector{
                     Signal::attributedToMutation(own, Signal::loadedCullableMetadataMayHaveChanged({ref("a")}))};
             },
         .summaryReads = 1},
        {.name = "own write also named by an outside signal: stale and drawn again",
         .own = OwnChange::attributes,
         .batch =
             [](auto& own, auto& ref) {
                 return std::vector{
                     Signal::attributedToMutation(own, Signal::loadedCullableMetadataMayHaveChanged({ref("a")})),
                     Signal::loadedCullablesMayHaveChanged({ref("a")})};
             },
         .summaryReads = 1,
         .updated = true,
         .detailsInvalidated = {"a"},
         .renditionsInvalidated = {"a"},
         .notHydrated = {"a"}},
        {.name = "attribution without a confirmed record counts as outside",
         .own = OwnChange::unconfirmed,
         .batch =
             [](auto& own, auto& ref) {
                 return std::vector{
                     Signal::attributedToMutation(own, Signal::loadedCullablesMayHaveChanged({ref("a")}))};
             },
         .summaryReads = 1,
         .updated = true,
         .detailsInvalidated = {"a"},
         .renditionsInvalidated = {"a"},
         .notHydrated = {"a"}},
        {.name = "own EXIF write: not stale, renditions dropped",
         .own = OwnChange::exif,
         .batch =
             [](auto& own, auto& ref) {
                 return std::vector{
                     Signal::attributedToMutation(own, Signal::loadedCullablesMayHaveChanged({ref("a")}))};
             },
         .summaryReads = 1,
         .updated = true,
         .renditionsInvalidated = {"a"}},
        {.name = "own structural write: not stale, renditions dropped",
         .own = OwnChange::structural,
         .batch =
             [](auto& own, auto& ref) {
                 return std::vector{
                     Signal::attributedToMutation(own, Signal::loadedCullablesMayHaveChanged({ref("a")}))};
             },
         .summaryReads = 1,
         .updated = true,
         .renditionsInvalidated = {"a"}},
        {.name = "named refs without targeted listing: full reload, their details dropped",
         .listsTargets = false,
         .batch = [](auto&, auto& ref) { return std::vector{Signal::cullableRefsMayHaveChanged({ref("b")})}; },
         .listings = 1,
         .updated = true,
         .detailsInvalidated = {"b"},
         .renditionsInvalidated = {"b"},
         .notHydrated = {"b"}},
        {.name = "metadata of a loaded item without targeted listing: no reload",
         .listsTargets = false,
         .batch = [](auto&,
                     auto& ref) { return std::vector{Signal::loadedCullableMetadataMayHaveChanged({ref("b")})}; },
         .summaryReads = 1,
         .updated = true,
         .detailsInvalidated = {"b"},
         .notHydrated = {"b"},
         .metadataOnly = {"b"}},
        {.name = "reset: full reload, every item's details and renditions dropped",
         .batch = [](auto&, auto&) { return std::vector{Signal::reset()}; },
         .listings = 1,
         .updated = true,
         .detailsInvalidated = {"a", "b", "c"},
         .renditionsInvalidated = {"a", "b", "c"},
         .notHydrated = {"a", "b", "c"}},
        {.name = "listing as a whole: full reload, nothing else dropped",
         .batch = [](auto&, auto&) { return std::vector{Signal::cullablesMayHaveChanged()}; },
         .listings = 1,
         .updated = true},
        {.name = "details of every item on the targeted path: all dropped",
         .batch = [](auto&, auto&) { return std::vector{Signal::detailsMayHaveChanged()}; },
         .updated = true,
         .detailsInvalidated = {"a", "b", "c"},
         .notHydrated = {"a", "b", "c"}},
        {.name = "a ref failing in the targeted listing: reported, left alone",
         .targetedFailures = {"b"},
         .batch = [](auto&, auto& ref) { return std::vector{Signal::cullableRefsMayHaveChanged({ref("b")})}; },
         .targetedListings = 1,
         .failed = {"b"}},
        {.name = "a new item: relisted and inserted, nothing stale",
         .listed = {"a", "b", "c", "d"},
         .batch = [](auto&, auto& ref) { return std::vector{Signal::cullableRefsMayHaveChanged({ref("d")})}; },
         .targetedListings = 1,
         .updated = true,
         .inserted = {"d"},
         .renditionsInvalidated = {"d"},
         .notHydrated = {"d"}},
        {.name = "a gone item: relisted and removed",
         .listed = {"a", "b"},
         .batch = [](auto&, auto& ref) { return std::vector{Signal::cullableRefsMayHaveChanged({ref("c")})}; },
         .targetedListings = 1,
         .updated = true,
         .removed = {"c"},
         .renditionsInvalidated = {"c"}},
        {.name = "metadata of listed refs: relisted, stale for metadata only",
         .batch = [](auto&, auto& ref) { return std::vector{Signal::cullableMetadataRefsMayHaveChanged({ref("b")})}; },
         .targetedListings = 1,
         .updated = true,
         .detailsInvalidated = {"b"},
         .notHydrated = {"b"},
         .metadataOnly = {"b"}},
        {.name = "a summary failing: reported, neither stale nor drawn again",
         .summaryFailures = {"b"},
         .batch =
             [](auto&, auto& ref) {
                 return std::vector{Signal::loadedCullablesMayHaveChanged({ref("b"), ref("c")})};
             },
         .summaryReads = 1,
         .updated = true,
         .detailsInvalidated = {"c"},
         .renditionsInvalidated = {"c"},
         .notHydrated = {"c"},
         .failed = {"b"}},
    };
    return cases;
}

CullableRef reconcileRef(const QString& name)
{
    return sessionTestItem(name).ref;
}

Names namesOf(const std::vector<CullableRef>& refs)
{
    Names names;
    for (const auto& ref : refs)
        names.push_back(ref.rawValue.section('/', -1).section('.', 0, 0));
    std::sort(names.begin(), names.end());
    return names;
}

Names namesOf(const std::unordered_set<CullableRef>& refs)
{
    return namesOf(std::vector<CullableRef>(refs.begin(), refs.end()));
}

Names namesOf(const std::vector<SessionCullable>& items)
{
    return namesOf(itemRefs(items));
}

Names sortedNames(Names names)
{
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(MediaSessionReconciliationTest, BatchesAreReconciledAsTheTableSays)
{
    for (const auto& test : reconcileCases()) {
        SCOPED_TRACE(test.name);
        auto endpoint = std::make_shared<ReconcileTestEndpoint>();
        endpoint->listsTargets = test.listsTargets;
        endpoint->setItems({sessionTestItem("a"), sessionTestItem("b"), sessionTestItem("c")});
        auto analysis = std::make_shared<RecordingAnalysisService>();
        auto session = MediaSession::create(endpoint, {}, std::nullopt, {}, {}, analysis);
        session->loadCullables();
        for (const auto& name : {"a", "b", "c"})
            session->details(reconcileRef(name), ImageAssetPreference::rawThenProcessed);

        MediaEndpointMutationID own{QUuid::createUuid()};
        const MediaAssetSelection all = MediaAssetSelection::all();
        switch (test.own) {
        case OwnChange::none:
        case OwnChange::unconfirmed:
            break;
        case OwnChange::attributes:
            ASSERT_EQ(session->setFinderLabel(FinderLabel::red, {reconcileRef("a")}, all).succeeded.size(), 1u);
            break;
        case OwnChange::exif: {
            EXIFPatch patch;
            patch.userComment = EXIFPatchValue<QString>::set(QStringLiteral("x"));
            ASSERT_EQ(session->updateEXIFPatch(patch, {reconcileRef("a")}, all, ImageAssetPreference::rawThenProcessed)
                          .succeeded.size(),
                      1u);
            break;
        }
        case OwnChange::structural:
            ASSERT_EQ(session
                          ->addToContainer(MediaEndpointContainerRef{vantrel::test::testEndpoint, "album"},
                                           {reconcileRef("a")}, all)
                          .succeeded.size(),
                      1u);
            break;
        }
        if (test.own != OwnChange::none && test.own != OwnChange::unconfirmed)
            own = *endpoint->lastMutation(reconcileRef("a"));

        std::vector<Cullable> listed;
        for (const auto& name : test.listed)
            listed.push_back(sessionTestItem(name));
        endpoint->setItems(listed);
        for (const auto& name : test.targetedFailures)
            endpoint->failTargeted(reconcileRef(name), MediaEndpointReadError::unreadable());
        for (const auto& name : test.summaryFailures)
            endpoint->failSummary(reconcileRef(name), MediaEndpointReadError::permissionDenied());

        auto events = session->updates(MediaSessionWatchOptions(20ms, false));
        ASSERT_TRUE(eventually([&] { return !endpoint->signalStreamsEnded(); }));
        const int listings = endpoint->listingCount();
        const int targeted = endpoint->targetedListingCount();
        const int summaries = endpoint->summaryReadCount();
        const auto revision = session->currentRevision();
        const auto analysisCalls = analysis->calls().size();
        const auto batch = test.batch(own, reconcileRef);
        for (const auto& signal : batch)
            endpoint->sendSignal(signal);

        std::vector<MediaSessionEvent> received;
        while (auto event = nextWithin(events, 400ms))
            received.push_back(std::move(*event));

        EXPECT_EQ(endpoint->listingCount() - listings, test.listings);
        EXPECT_EQ(endpoint->targetedListingCount() - targeted, test.targetedListings);
        EXPECT_EQ(endpoint->summaryReadCount() - summaries, test.summaryReads);

        const MediaSessionUpdate* update = nullptr;
        const MediaSessionReadFailure* failure = nullptr;
        for (const auto& event : received) {
            if (event.update()) {
                EXPECT_FALSE(update) << "one update at most";
                EXPECT_FALSE(failure) << "the update comes first";
                update = event.update();
            } else {
                failure = event.readFailure();
            }
        }
        EXPECT_EQ(bool(update), test.updated);
        if (update) {
            EXPECT_EQ(update->revision, revision + 1);
            EXPECT_EQ(session->currentRevision(), revision + 1);
            EXPECT_EQ(update->source, MediaSessionUpdateSource::endpointSignals(batch));
            EXPECT_EQ(namesOf(update->cullables.inserted), test.inserted);
            EXPECT_EQ(namesOf(update->cullables.updated), test.changed);
            EXPECT_EQ(namesOf(update->cullables.removed), test.removed);
            EXPECT_EQ(namesOf(update->detailsInvalidated), sortedNames(test.detailsInvalidated));
            EXPECT_EQ(namesOf(update->renditionsInvalidated), sortedNames(test.renditionsInvalidated));
            EXPECT_EQ(update->containersMayHaveChanged, test.containers);
            EXPECT_EQ(update->snapshot, session->cullables());
        } else {
            EXPECT_EQ(session->currentRevision(), revision);
        }
        Names failed;
        if (failure) {
            EXPECT_EQ(failure->context, MediaSessionReadContext::changeReconciliation);
            EXPECT_FALSE(failure->error);
            for (const auto& [ref, error] : failure->failuresByRef)
                failed.push_back(namesOf(std::vector{ref}).front());
        }
        EXPECT_EQ(sortedNames(failed), test.failed);

        // The renditions dropped are the analyses dropped, in one call.
        const auto calls = analysis->calls();
        std::vector<CullableRef> dropped;
        for (std::size_t i = analysisCalls; i < calls.size(); ++i)
            dropped.insert(dropped.end(), calls[i].begin(), calls[i].end());
        EXPECT_EQ(namesOf(dropped), sortedNames(test.renditionsInvalidated));

        const auto state = session->detailsHydrationState();
        Names notHydrated;
        for (const auto& ref : state.loadedRefs()) {
            if (!state.hydratedRefs().contains(ref))
                notHydrated.push_back(namesOf(std::vector{ref}).front());
        }
        EXPECT_EQ(sortedNames(notHydrated), sortedNames(test.notHydrated));
        EXPECT_EQ(namesOf(MediaSessionBookkeepingAccess{*session}.metadataOnlyStaleRefs()), test.metadataOnly);
    }
}

TEST(MediaSessionReconciliationTest, ARelistedItemKeepsItsDetailsAndAnOptimisticallyRemovedOneStaysAway)
{
    auto endpoint = std::make_shared<ReconcileTestEndpoint>();
    const auto a = sessionTestItem("a");
    const auto b = sessionTestItem("b");
    endpoint->setItems({a, b});
    endpoint->setRating(a.ref, 4);
    auto session = MediaSession::create(endpoint);
    session->loadCullables();
    session->details(a.ref, ImageAssetPreference::rawThenProcessed);
    ASSERT_TRUE(session->removeOptimistically({b.ref}));

    // a's file grew; b is still listed by the endpoint.
    const auto grown = sessionTestItem("a", 2000);
    endpoint->setItems({grown, b});
    auto events = session->updates(MediaSessionWatchOptions(20ms, false));
    ASSERT_TRUE(eventually([&] { return !endpoint->signalStreamsEnded(); }));
    endpoint->sendSignal(MediaEndpointChangeSignal::cullableRefsMayHaveChanged({a.ref, b.ref}));
    const auto event = nextWithin(events);
    ASSERT_TRUE(event && event->update());
    ASSERT_EQ(event->update()->cullables.updated.size(), 1u);
    EXPECT_EQ(event->update()->cullables.updated[0].cullable, grown);
    ASSERT_TRUE(event->update()->cullables.updated[0].details);
    EXPECT_EQ(event->update()->cullables.updated[0].details->metadata->payload.workflow.rating, 4);
    EXPECT_TRUE(event->update()->cullables.inserted.empty());
    EXPECT_EQ(itemRefs(session->cullables()), std::vector{a.ref});
}

TEST(MediaSessionReconciliationTest, AFailingReadEndsTheBatchWithAReadFailureAndTheStreamGoesOn)
{
    auto endpoint = std::make_shared<ReconcileTestEndpoint>();
    const auto a = sessionTestItem("a");
    endpoint->setItems({a});
    auto session = MediaSession::create(endpoint);
    session->loadCullables();
    auto events = session->updates(MediaSessionWatchOptions(20ms, false));
    ASSERT_TRUE(eventually([&] { return !endpoint->signalStreamsEnded(); }));
    const auto revision = session->currentRevision();

    endpoint->failNextTargetedListing(std::make_exception_ptr(MediaEndpointReadError::permissionDenied()));
    endpoint->sendSignal(MediaEndpointChangeSignal::cullableRefsMayHaveChanged({a.ref}));
    auto event = nextWithin(events);
    ASSERT_TRUE(event && event->readFailure());
    EXPECT_EQ(event->readFailure()->error, MediaEndpointReadError::permissionDenied());
    EXPECT_EQ(session->currentRevision(), revision);

    endpoint->sendSignal(MediaEndpointChangeSignal::containersMayHaveChanged());
    event = nextWithin(events);
    ASSERT_TRUE(event && event->update());
    EXPECT_EQ(event->update()->revision, revision + 1);
}
