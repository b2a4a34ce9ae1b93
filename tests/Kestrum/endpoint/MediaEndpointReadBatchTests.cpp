#include "Kestrum/endpoint/MediaEndpointReadBatch.h"

#include <gtest/gtest.h>

using namespace kestrum;

namespace {

using Batch = MediaEndpointReadBatch<QString>;

const MediaEndpointID ownEndpoint{"endpoint-own"};
const CullableRef photoA{ownEndpoint, "file:///photos/a.jpg"};
const CullableRef photoB{ownEndpoint, "file:///photos/b.jpg"};
const CullableRef photoC{ownEndpoint, "file:///photos/c.jpg"};
const CullableRef photoD{ownEndpoint, "file:///photos/d.jpg"};

// Every requested ref is in exactly one bucket, and no other ref is in any.
void expectEachRequestedRefInExactlyOneBucket(const Batch& batch, const std::vector<CullableRef>& requested)
{
    const std::unordered_set<CullableRef> requestedSet(requested.begin(), requested.end());
    for (const auto& ref : requestedSet) {
        SCOPED_TRACE(ref.rawValue.toStdString());
        const int buckets = int(batch.valuesByRef().contains(ref)) + int(batch.absentRefs().contains(ref))
                          + int(batch.failuresByRef().contains(ref));
        EXPECT_EQ(buckets, 1);
    }
    EXPECT_EQ(batch.valuesByRef().size() + batch.absentRefs().size() + batch.failuresByRef().size(),
              requestedSet.size());
}

} // namespace

TEST(MediaEndpointReadBatch, AssemblyPutsEachRequestedRefInExactlyOneBucket)
{
    struct Case {
        const char* name;
        std::vector<CullableRef> requested;
        Batch::ValuesByRef values;
        Batch::FailuresByRef failures;
        Batch::ValuesByRef expectedValues;
        Batch::AbsentRefs expectedAbsent;
        Batch::FailuresByRef expectedFailures;
    };
    const Case cases[] = {
        {"nothing requested", {}, {{photoA, "A"}}, {{photoB, MediaEndpointReadError::notFound()}}, {}, {}, {}},
        {"value, failure and absent", {photoA, photoB, photoC}, {{photoA, "A"}}, {{photoB, MediaEndpointReadError::unreadable()}},
         {{photoA, "A"}}, {photoC}, {{photoB, MediaEndpointReadError::unreadable()}}},
        {"unrequested value and failure dropped", {photoA}, {{photoA, "A"}, {photoC, "C"}},
         {{photoD, MediaEndpointReadError::unreadable()}}, {{photoA, "A"}}, {}, {}},
        {"duplicates listed once", {photoA, photoB, photoA, photoB, photoB}, {{photoA, "A"}}, {}, {{photoA, "A"}}, {photoB}, {}},
        {"nothing read", {photoA, photoB}, {}, {}, {}, {photoA, photoB}, {}},
        // A ref outside the request may have both: it is dropped before the check.
        {"unrequested ref with value and failure", {photoA}, {{photoD, "D"}}, {{photoD, MediaEndpointReadError::notFound()}},
         {}, {photoA}, {}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto batch = Batch::assemble(testCase.requested, testCase.values, testCase.failures);
        EXPECT_EQ(batch.valuesByRef(), testCase.expectedValues);
        EXPECT_EQ(batch.absentRefs(), testCase.expectedAbsent);
        EXPECT_EQ(batch.failuresByRef(), testCase.expectedFailures);
        expectEachRequestedRefInExactlyOneBucket(batch, testCase.requested);
    }
}

TEST(MediaEndpointReadBatch, ForeignRefsOnlyFailWithWrongEndpoint)
{
    const MediaEndpointID other{"endpoint-other"};
    const std::vector<CullableRef> requested{{other, photoA.rawValue}, {other, photoB.rawValue}};
    Batch::FailuresByRef failures;
    for (const auto& ref : requested)
        failures.insert_or_assign(ref, MediaEndpointReadError::wrongEndpoint());

    const auto batch = Batch::assemble(requested, {}, failures);
    EXPECT_TRUE(batch.valuesByRef().empty());
    EXPECT_TRUE(batch.absentRefs().empty());
    ASSERT_EQ(batch.failuresByRef().size(), 2u);
    for (const auto& [ref, error] : batch.failuresByRef())
        EXPECT_EQ(error, MediaEndpointReadError::wrongEndpoint());
}

TEST(MediaEndpointReadBatch, EmptyAndEquality)
{
    EXPECT_TRUE(Batch::empty().valuesByRef().empty());
    EXPECT_TRUE(Batch::empty().absentRefs().empty());
    EXPECT_TRUE(Batch::empty().failuresByRef().empty());
    EXPECT_EQ(Batch::empty(), Batch({}, {}, {}));

    const Batch batch({{photoA, "A"}}, {photoB}, {{photoC, MediaEndpointReadError::notFound()}});
    EXPECT_EQ(batch, Batch({{photoA, "A"}}, {photoB}, {{photoC, MediaEndpointReadError::notFound()}}));
    EXPECT_NE(batch, Batch({{photoA, "a"}}, {photoB}, {{photoC, MediaEndpointReadError::notFound()}}));
    EXPECT_NE(batch, Batch({{photoA, "A"}}, {}, {{photoC, MediaEndpointReadError::notFound()}}));
    EXPECT_NE(batch, Batch({{photoA, "A"}}, {photoB}, {{photoC, MediaEndpointReadError::unreadable()}}));
}

TEST(MediaEndpointReadBatchDeathTest, ARefInTwoBucketsStopsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(Batch::assemble({photoA}, {{photoA, "A"}}, {{photoA, MediaEndpointReadError::notFound()}}), "two buckets");
    EXPECT_DEATH(Batch({{photoA, "A"}}, {photoA}, {}), "two buckets");
    EXPECT_DEATH(Batch({}, {photoA}, {{photoA, MediaEndpointReadError::notFound()}}), "two buckets");
    EXPECT_DEATH(Batch({{photoA, "A"}}, {}, {{photoA, MediaEndpointReadError::notFound()}}), "two buckets");
}
