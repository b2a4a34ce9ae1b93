#include "Kestrum/renditions/ImageRenditionTarget.h"

#include <gtest/gtest.h>

#include <unordered_set>

using namespace kestrum;

using Target = ImageRenditionTarget;

TEST(ImageRenditionTarget, ClampsTheBoundByCaseAndRejectsBoundsBelowOne)
{
    struct Case {
        const char* name;
        Target target;
        std::optional<qint64> clamped;
    };
    const Case cases[] = {
        {"thumbnail 0", Target::thumbnail(0), std::nullopt},
        {"display -5", Target::display(-5), std::nullopt},
        {"analysis 0", Target::analysis(0), std::nullopt},
        {"thumbnail 1", Target::thumbnail(1), 1},
        {"thumbnail 300", Target::thumbnail(300), 300},
        {"thumbnail 2048", Target::thumbnail(2048), 2048},
        {"thumbnail 4000", Target::thumbnail(4000), 2048},
        {"display 4000", Target::display(4000), 4000},
        {"display 10000", Target::display(10000), 8192},
        {"analysis 4096", Target::analysis(4096), 4096},
        {"analysis 5000", Target::analysis(5000), 4096},
        {"displayOriginal", Target::displayOriginal(), std::numeric_limits<qint64>::max()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.target.clampedMaxDimension(), c.clamped);
    }
}

TEST(ImageRenditionTarget, MaxDimensionIsThePayloadAndUnboundedForTheOriginal)
{
    EXPECT_EQ(Target::display(10000).maxDimension(), 10000);
    EXPECT_EQ(Target::thumbnail(-3).maxDimension(), -3);
    EXPECT_EQ(Target::displayOriginal().maxDimension(), std::numeric_limits<qint64>::max());
}

TEST(ImageRenditionTarget, EqualOnlyForTheSameCaseAndBound)
{
    EXPECT_EQ(Target::display(512), Target::display(512));
    EXPECT_NE(Target::display(512), Target::thumbnail(512));
    EXPECT_NE(Target::display(512), Target::analysis(512));
    EXPECT_NE(Target::display(512), Target::display(513));
    EXPECT_EQ(Target::displayOriginal(), Target::displayOriginal());
    // A bound as large as the original's is still a bounded target.
    EXPECT_NE(Target::display(std::numeric_limits<qint64>::max()), Target::displayOriginal());

    const std::unordered_set<Target> targets{Target::display(512), Target::thumbnail(512), Target::display(512),
                                             Target::displayOriginal(), Target::displayOriginal()};
    EXPECT_EQ(targets.size(), 3u);
}
