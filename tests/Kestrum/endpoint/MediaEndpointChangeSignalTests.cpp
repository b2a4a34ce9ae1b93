#include "Kestrum/endpoint/MediaEndpointChangeSignal.h"
#include "tests/support/TestEndpoint.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kestrum;
using vantrel::test::testEndpoint;
using Signal = MediaEndpointChangeSignal;
using Refs = std::vector<CullableRef>;

namespace {

const CullableRef jpegA{testEndpoint, "file:///shoot/a.jpg"};
const CullableRef jpegB{testEndpoint, "file:///shoot/b.jpg"};

// One signal of every case, with the refs given where the case takes them.
std::vector<Signal> everyCase(const Refs& refs, const MediaEndpointMutationID& mutation)
{
    return {Signal::cullablesMayHaveChanged(),
            Signal::reset(),
            Signal::cullableRefsMayHaveChanged(refs),
            Signal::cullableMetadataRefsMayHaveChanged(refs),
            Signal::loadedCullablesMayHaveChanged(refs),
            Signal::loadedCullableMetadataMayHaveChanged(refs),
            Signal::detailsMayHaveChanged(),
            Signal::containersMayHaveChanged(),
            Signal::attributedToMutation(mutation, Signal::cullableRefsMayHaveChanged(refs))};
}

} // namespace

TEST(MediaEndpointChangeSignal, CullableRefsOfEachCase)
{
    const auto mutation = MediaEndpointMutationID::create();
    const Refs refs{jpegA, jpegB, jpegA};
    const auto all = everyCase(refs, mutation);
    const Refs expected[] = {{}, {}, refs, refs, refs, refs, {}, {}, refs};
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(int(all[i].kind()));
        EXPECT_EQ(all[i].kind(), Signal::Kind(i));
        EXPECT_EQ(all[i].cullableRefs(), expected[i]);
    }
}

TEST(MediaEndpointChangeSignal, NestedAttributionKeepsTheInnerSignal)
{
    const auto outer = MediaEndpointMutationID::create();
    const auto inner = MediaEndpointMutationID::create();
    const Signal signal = Signal::attributedToMutation(
        outer, Signal::attributedToMutation(inner, Signal::cullableRefsMayHaveChanged({jpegA, jpegA})));

    EXPECT_EQ(signal.cullableRefs(), (Refs{jpegA, jpegA}));
    EXPECT_TRUE(signal.refs().empty());
    EXPECT_EQ(signal.mutationID(), outer);
    ASSERT_NE(signal.attributedSignal(), nullptr);
    EXPECT_EQ(signal.attributedSignal()->kind(), Signal::Kind::attributedToMutation);
    EXPECT_EQ(signal.attributedSignal()->mutationID(), inner);
    EXPECT_EQ(*signal.attributedSignal()->attributedSignal(), Signal::cullableRefsMayHaveChanged({jpegA, jpegA}));

    EXPECT_EQ(Signal::reset().attributedSignal(), nullptr);
    EXPECT_EQ(Signal::reset().mutationID(), std::nullopt);
}

TEST(MediaEndpointChangeSignal, Equality)
{
    const auto m1 = MediaEndpointMutationID::create();
    const auto m2 = MediaEndpointMutationID::create();
    ASSERT_NE(m1, m2);

    // Every case equals only itself.
    const auto first = everyCase({jpegA, jpegB}, m1);
    const auto second = everyCase({jpegA, jpegB}, m1);
    for (size_t i = 0; i < first.size(); ++i) {
        for (size_t j = 0; j < second.size(); ++j) {
            SCOPED_TRACE(testing::Message() << i << " vs " << j);
            EXPECT_EQ(first[i] == second[j], i == j);
        }
    }

    EXPECT_NE(Signal::cullableRefsMayHaveChanged({jpegA, jpegB}), Signal::cullableRefsMayHaveChanged({jpegB, jpegA}));
    EXPECT_NE(Signal::cullableRefsMayHaveChanged({jpegA}), Signal::cullableRefsMayHaveChanged({jpegA, jpegA}));
    EXPECT_NE(Signal::cullableRefsMayHaveChanged({jpegA}), Signal::cullableMetadataRefsMayHaveChanged({jpegA}));
    EXPECT_EQ(Signal::loadedCullablesMayHaveChanged({}), Signal::loadedCullablesMayHaveChanged({}));

    const Signal inner = Signal::cullableRefsMayHaveChanged({jpegA});
    EXPECT_EQ(Signal::attributedToMutation(m1, inner), Signal::attributedToMutation(m1, inner));
    EXPECT_NE(Signal::attributedToMutation(m1, inner), Signal::attributedToMutation(m2, inner));
    EXPECT_NE(Signal::attributedToMutation(m1, inner), Signal::attributedToMutation(m1, Signal::reset()));
    EXPECT_NE(Signal::attributedToMutation(m1, inner), inner);

    // Deep chains compare by value, down to the innermost signal.
    std::function<Signal(int, Signal)> wrap = [&](int depth, Signal s) {
        return depth == 0 ? s : wrap(depth - 1, Signal::attributedToMutation(m1, std::move(s)));
    };
    EXPECT_EQ(wrap(5, inner), wrap(5, Signal::cullableRefsMayHaveChanged({jpegA})));
    EXPECT_NE(wrap(5, inner), wrap(5, Signal::cullableRefsMayHaveChanged({jpegB})));
    EXPECT_NE(wrap(5, inner), wrap(4, inner));
}

TEST(MediaEndpointChangeSignal, CopiesAreIndependentValues)
{
    const auto m1 = MediaEndpointMutationID::create();
    Signal copy = Signal::reset();
    {
        const Signal original = Signal::attributedToMutation(m1, Signal::loadedCullablesMayHaveChanged({jpegB}));
        copy = original;
    }
    EXPECT_EQ(copy, Signal::attributedToMutation(m1, Signal::loadedCullablesMayHaveChanged({jpegB})));
    EXPECT_EQ(copy.cullableRefs(), Refs{jpegB});
}
