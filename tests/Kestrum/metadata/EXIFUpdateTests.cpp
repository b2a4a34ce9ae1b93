#include "Kestrum/metadata/EXIFUpdate.h"

#include <gtest/gtest.h>

using namespace kestrum;

TEST(EXIFUpdate, ComparesRefSelectionAndPatch)
{
    const CullableRef ref{{"E1"}, "file:///shoot/IMG_0001"};
    EXIFPatch rotate;
    rotate.orientation = EXIFPatchValue<EXIFOrientation>::set(EXIFOrientation::rotate90CW);
    const EXIFUpdate update{ref, MediaAssetSelection::kind(MediaAssetKind::raw), rotate};

    EXPECT_EQ(update, (EXIFUpdate{ref, MediaAssetSelection::kind(MediaAssetKind::raw), rotate}));
    EXPECT_NE(update,
              (EXIFUpdate{CullableRef{{"E2"}, ref.rawValue}, MediaAssetSelection::kind(MediaAssetKind::raw), rotate}));
    EXPECT_NE(update, (EXIFUpdate{ref, MediaAssetSelection::all(), rotate}));
    EXPECT_NE(update, (EXIFUpdate{ref, MediaAssetSelection::kind(MediaAssetKind::raw), EXIFPatch{}}));
}
