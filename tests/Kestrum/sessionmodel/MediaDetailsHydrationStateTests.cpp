#include "Kestrum/sessionmodel/MediaDetailsHydrationProgress.h"
#include "Kestrum/sessionmodel/MediaDetailsHydrationState.h"
#include "tests/Kestrum/sessionmodel/SessionModelTestItems.h"

#include <gtest/gtest.h>

using kestrum::MediaDetailsHydrationState;
using kestrum::MediaEndpointReadError;
using namespace vantrel::test::sessionmodel;

namespace {

MediaDetailsHydrationState::RefSet refs(std::initializer_list<const char*> names)
{
    MediaDetailsHydrationState::RefSet result;
    for (const char* name : names)
        result.insert(itemRef(QString::fromUtf8(name)));
    return result;
}

} // namespace

TEST(MediaDetailsHydrationState, NormalisesAndDerivesPendingRefs)
{
    using Failures = MediaDetailsHydrationState::FailuresByRef;
    struct Case {
        const char* what;
        MediaDetailsHydrationState state;
        MediaDetailsHydrationState::RefSet hydrated;
        Failures failures;
        MediaDetailsHydrationState::RefSet pending;
        bool complete;
    };
    const Case cases[] = {
        {"empty", MediaDetailsHydrationState(), {}, {}, {}, true},
        {"empty through the initializer", MediaDetailsHydrationState(refs({}), refs({"x"}), Failures{}), {}, {}, {},
         true},
        {"hydrated refs that are not loaded are dropped",
         MediaDetailsHydrationState(refs({"a", "b"}), refs({"a", "x"}), Failures{}), refs({"a"}), {}, refs({"b"}),
         false},
        {"failures of hydrated or unloaded refs are dropped",
         MediaDetailsHydrationState(refs({"a", "b", "c"}), refs({"a"}),
                                    Failures{{itemRef("a"), MediaEndpointReadError::notFound()},
                                             {itemRef("b"), MediaEndpointReadError::permissionDenied()},
                                             {itemRef("x"), MediaEndpointReadError::unreadable()}}),
         refs({"a"}), Failures{{itemRef("b"), MediaEndpointReadError::permissionDenied()}}, refs({"c"}), false},
        {"a failure for a ref hydrated but not loaded is kept when it is loaded",
         MediaDetailsHydrationState(refs({"a"}), refs({"x"}), Failures{{itemRef("a"), MediaEndpointReadError::notFound()}}),
         {}, Failures{{itemRef("a"), MediaEndpointReadError::notFound()}}, {}, true},
        {"all hydrated or failed is complete",
         MediaDetailsHydrationState(refs({"a", "b"}), refs({"a"}),
                                    Failures{{itemRef("b"), MediaEndpointReadError::unsupported()}}),
         refs({"a"}), Failures{{itemRef("b"), MediaEndpointReadError::unsupported()}}, {}, true},
        {"every ref failed is complete",
         MediaDetailsHydrationState(refs({"a", "b"}), refs({}), refs({"a", "b"})), {},
         Failures{{itemRef("a"), MediaEndpointReadError::unreadable()},
                  {itemRef("b"), MediaEndpointReadError::unreadable()}},
         {}, true},
        {"failed refs form: hydrated and unloaded failures dropped",
         MediaDetailsHydrationState(refs({"a", "b", "c"}), refs({"a"}), refs({"a", "b", "x"})), refs({"a"}),
         Failures{{itemRef("b"), MediaEndpointReadError::unreadable()}}, refs({"c"}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.state.hydratedRefs(), c.hydrated);
        EXPECT_EQ(c.state.failuresByRef(), c.failures);
        EXPECT_EQ(c.state.pendingRefs(), c.pending);
        EXPECT_EQ(c.state.isComplete(), c.complete);
        MediaDetailsHydrationState::RefSet failed;
        for (const auto& entry : c.failures)
            failed.insert(entry.first);
        EXPECT_EQ(c.state.failedRefs(), failed);
        // Pending, hydrated and failed refs split the loaded ones.
        EXPECT_EQ(c.state.pendingRefs().size() + c.state.hydratedRefs().size() + failed.size(),
                  c.state.loadedRefs().size());
    }
}

TEST(MediaDetailsHydrationState, TheTwoInitializersAgreeOnUnreadableFailures)
{
    const auto loaded = refs({"a", "b", "c"});
    const auto hydrated = refs({"a"});
    const MediaDetailsHydrationState fromSet(loaded, hydrated, refs({"b"}));
    const MediaDetailsHydrationState fromUnreadable(
        loaded, hydrated, MediaDetailsHydrationState::FailuresByRef{{itemRef("b"), MediaEndpointReadError::unreadable()}});
    const MediaDetailsHydrationState fromNotFound(
        loaded, hydrated, MediaDetailsHydrationState::FailuresByRef{{itemRef("b"), MediaEndpointReadError::notFound()}});
    EXPECT_EQ(fromSet, fromUnreadable);
    EXPECT_NE(fromSet, fromNotFound);
    EXPECT_NE(fromSet, MediaDetailsHydrationState(refs({"a", "b"}), hydrated, refs({"b"})));
    EXPECT_NE(fromSet, MediaDetailsHydrationState(loaded, refs({}), refs({"b"})));
}

TEST(MediaDetailsHydrationProgress, EqualityOverAllFourFields)
{
    using P = kestrum::MediaDetailsHydrationProgress;
    const P base{10, 20, 8, 2};
    EXPECT_EQ(base, (P{10, 20, 8, 2}));
    EXPECT_NE(base, (P{11, 20, 8, 2}));
    EXPECT_NE(base, (P{10, 21, 8, 2}));
    EXPECT_NE(base, (P{10, 20, 9, 2}));
    EXPECT_NE(base, (P{10, 20, 8, 3}));
}
