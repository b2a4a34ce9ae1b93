#include "Kestrum/endpoint/MediaEndpointReadBatch.h"

#include <gtest/gtest.h>

using namespace kestrum;

namespace {

using Batch = MediaEndpointReadBatch<QString>;

const MediaEndpointID own{"endpoint-own"};
const CullableRef a{own, "file:///photos/a.jpg"};
const CullableRef b{own, "file:///photos/b.jpg"};
const CullableRef c{own, "file:///photos/c.jpg"};
const CullableRef d{own, "file:///photos/d.jpg"};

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
        {"nothing requested", {}, {{a, "A"}}, {{b, MediaEndpointReadError::notFound()}}, {}, {}, {}},
        {"value, failure and absent", {a, b, c}, {{a, "A"}}, {{b, MediaEndpointReadError::unreadable()}},
         {{a, "A"}}, {c}, {{b, MediaEndpointReadError::unreadable()}}},
        {"unrequested value and failure dropped", {a}, {{a, "A"}, {c, "C"}},
         {{d, MediaEndpointReadError::unreadable()}}, {{a, "A"}}, {}, {}},
        {"duplicates listed once", {a, b, a, b, b}, {{a, "A"}}, {}, {{a, "A"}}, {b}, {}},
        {"nothing read", {a, b}, {}, {}, {}, {a, b}, {}},
        // A ref outside the request may have both: it is dropped before the check.
        {"unrequested ref with value and failure", {a}, {{d, "D"}}, {{d, MediaEndpointReadError::notFound()}},
         {}, {a}, {}},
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
    const std::vector<CullableRef> requested{{other, a.rawValue}, {other, b.rawValue}};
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

    const Batch batch({{a, "A"}}, {b}, {{c, MediaEndpointReadError::notFound()}});
    EXPECT_EQ(batch, Batch({{a, "A"}}, {b}, {{c, MediaEndpointReadError::notFound()}}));
    EXPECT_NE(batch, Batch({{a, "a"}}, {b}, {{c, MediaEndpointReadError::notFound()}}));
    EXPECT_NE(batch, Batch({{a, "A"}}, {}, {{c, MediaEndpointReadError::notFound()}}));
    EXPECT_NE(batch, Batch({{a, "A"}}, {b}, {{c, MediaEndpointReadError::unreadable()}}));
}

TEST(MediaEndpointReadBatchDeathTest, ARefInTwoBucketsStopsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(Batch::assemble({a}, {{a, "A"}}, {{a, MediaEndpointReadError::notFound()}}), "two buckets");
    EXPECT_DEATH(Batch({{a, "A"}}, {a}, {}), "two buckets");
    EXPECT_DEATH(Batch({}, {a}, {{a, MediaEndpointReadError::notFound()}}), "two buckets");
    EXPECT_DEATH(Batch({{a, "A"}}, {}, {{a, MediaEndpointReadError::notFound()}}), "two buckets");
}
