#include "IPTCSamples.h"
#include "IPTCTestSupport.h"
#include "tests/support/NonFiniteNumbers.h"

#include <gtest/gtest.h>

#include <limits>

using namespace kestrum;
using vantrel::test::decodeText;
using vantrel::test::jsonRoundTrip;
using vantrel::test::kNaN;

TEST(ImageRegion, EmptyBoundaryDiffersFromAbsentBoundary)
{
    const ImageRegion withEmptyBoundary{.regionBoundary = RegionBoundary{}};
    const ImageRegion withoutBoundary{};
    EXPECT_NE(withEmptyBoundary, withoutBoundary);
    EXPECT_EQ(Json(withEmptyBoundary), Json::parse(R"({"regionBoundary":{}})"));
    EXPECT_EQ(Json(withoutBoundary), Json::object());
    EXPECT_EQ(jsonRoundTrip(withEmptyBoundary), withEmptyBoundary);
    EXPECT_EQ(jsonRoundTrip(withoutBoundary), withoutBoundary);
}

TEST(ImageRegion, BoundaryKeepsEveryFieldWhateverTheShape)
{
    const RegionBoundary circle{.shape = "circle",
                                .x = 10,
                                .width = 40,
                                .height = 30,
                                .radiusX = 5,
                                .vertices = std::vector<RegionVertex>{{1, 2}}};
    EXPECT_EQ(jsonRoundTrip(circle), circle);
    EXPECT_EQ(Json(circle).size(), 6u);

    struct Case {
        const char* name;
        RegionBoundary other;
    };
    const Case differing[] = {
        {"width",
         [&] {
             auto b = circle;
             b.width = 41;
             return b;
         }()},
        {"height",
         [&] {
             auto b = circle;
             b.height.reset();
             return b;
         }()},
        {"vertices",
         [&] {
             auto b = circle;
             b.vertices->push_back({3, 4});
             return b;
         }()},
        {"unit",
         [&] {
             auto b = circle;
             b.unit = "pixel";
             return b;
         }()},
    };
    for (const auto& c : differing) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(c.other, circle);
    }
}

TEST(ImageRegion, VerticesCompareInOrderAndByPresence)
{
    const RegionBoundary forward{.vertices = std::vector<RegionVertex>{{1, 2}, {3, 4}}};
    const RegionBoundary backward{.vertices = std::vector<RegionVertex>{{3, 4}, {1, 2}}};
    EXPECT_NE(forward, backward);
    EXPECT_NE(RegionBoundary{.vertices = std::vector<RegionVertex>{}}, RegionBoundary{});
    EXPECT_EQ(jsonRoundTrip(RegionBoundary{.vertices = std::vector<RegionVertex>{}}),
              RegionBoundary{.vertices = std::vector<RegionVertex>{}});

    EXPECT_NE(RegionVertex{.x = 1}, (RegionVertex{.x = 1, .y = 0}));
    EXPECT_EQ((RegionVertex{.x = 0.0, .y = 1}), (RegionVertex{.x = -0.0, .y = 1}));
}

TEST(ImageRegion, NaNMakesBoundaryAndRegionUnequalToTheirCopies)
{
    const RegionBoundary boundary{.x = kNaN};
    const RegionBoundary boundaryCopy = boundary;
    EXPECT_FALSE(boundary == boundaryCopy);

    const ImageRegion region{.regionBoundary = boundary};
    const ImageRegion regionCopy = region;
    EXPECT_FALSE(region == regionCopy);

    const RegionVertex vertex{.y = kNaN};
    const RegionBoundary polygon{.vertices = std::vector<RegionVertex>{vertex}};
    const RegionBoundary polygonCopy = polygon;
    EXPECT_FALSE(polygon == polygonCopy);
}

TEST(ImageRegion, DescriptorsAndNamesCompareInOrder)
{
    using vantrel::test::samples::regionDescriptor;
    const ImageRegion ab{.contentTypes = std::vector<RegionDescriptor>{regionDescriptor("a"), regionDescriptor("b")}};
    const ImageRegion ba{.contentTypes = std::vector<RegionDescriptor>{regionDescriptor("b"), regionDescriptor("a")}};
    EXPECT_NE(ab, ba);
    EXPECT_NE((ImageRegion{.personNames = std::vector<QString>{"a", "b"}}),
              (ImageRegion{.personNames = std::vector<QString>{"b", "a"}}));
    EXPECT_NE(ImageRegion{.contentTypes = ab.contentTypes}, ImageRegion{.roles = ab.contentTypes});
    EXPECT_EQ(decodeText<RegionBoundary>(R"({"x":12})"), RegionBoundary{.x = 12});
}
