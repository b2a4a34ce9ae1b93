#include "Kestrum/endpoint/BulkDetailsReadProgress.h"

#include <gtest/gtest.h>

using namespace kestrum;

TEST(BulkDetailsReadProgress, EqualOnlyWhenAllFourCountsAre)
{
    // Ten requested, seven ended: four with details, one failed, two without details.
    const BulkDetailsReadProgress progress{7, 10, 4, 1};
    EXPECT_GT(progress.completed, progress.returnedCount + progress.failedCount);
    EXPECT_EQ(progress, (BulkDetailsReadProgress{7, 10, 4, 1}));
    EXPECT_NE(progress, (BulkDetailsReadProgress{8, 10, 4, 1}));
    EXPECT_NE(progress, (BulkDetailsReadProgress{7, 11, 4, 1}));
    EXPECT_NE(progress, (BulkDetailsReadProgress{7, 10, 5, 1}));
    EXPECT_NE(progress, (BulkDetailsReadProgress{7, 10, 4, 0}));
}
