#include "Kestrum/session/CullableRefLists.h"

#include "Kestrum/endpoint/RenameRequest.h"

#include <gtest/gtest.h>

using namespace kestrum;

namespace {

CullableRef refNamed(const char* rawValue, const char* endpoint = "ref-lists")
{
    return CullableRef{MediaEndpointID{QString::fromUtf8(endpoint)}, QString::fromUtf8(rawValue)};
}

TEST(CullableRefListsTest, OrderedUnionKeepsEachRefOnceInOrderOfFirstAppearance)
{
    const auto a = refNamed("a");
    const auto b = refNamed("b");
    const auto c = refNamed("c");
    const auto otherA = refNamed("a", "other");
    const struct {
        const char* name;
        std::vector<CullableRef> first;
        std::vector<CullableRef> second;
        std::vector<CullableRef> expected;
    } cases[] = {
        {"both empty", {}, {}, {}},
        {"repeats in the first list and across lists", {a, b, a}, {b, c}, {a, b, c}},
        {"repeats in the second list alone", {}, {c, a, c}, {c, a}},
        {"same raw value on another endpoint is another ref", {a}, {otherA, a}, {a, otherA}},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(orderedUnion(testCase.first, testCase.second), testCase.expected) << testCase.name;
}

TEST(CullableRefListsTest, RefsOfKeepsOrderAndRepeats)
{
    const auto a = refNamed("a");
    const auto b = refNamed("b");
    std::vector<RenameRequest> requests(3);
    requests[0].ref = b;
    requests[1].ref = a;
    requests[2].ref = b;
    EXPECT_EQ(refsOf(requests), (std::vector{b, a, b}));
    EXPECT_TRUE(refsOf(std::vector<RenameRequest>{}).empty());
}

} // namespace
