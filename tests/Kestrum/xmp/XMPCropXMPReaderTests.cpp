#include "Kestrum/xmp/XMPCropXMPReader.h"

#include "tests/Kestrum/metadata/IPTCTestSupport.h"
#include "tests/Kestrum/xmp/XMPTestDocuments.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace vantrel::test;

TEST(XMPCropXMPReader, ReadsEveryCropProperty)
{
    auto meta = xmpDocument("<crs:HasCrop>True</crs:HasCrop><crs:AlreadyApplied>False</crs:AlreadyApplied>"
                            "<crs:CropLeft>0.25</crs:CropLeft><crs:CropTop>0.1</crs:CropTop>"
                            "<crs:CropRight>0.75</crs:CropRight><crs:CropBottom>0.9</crs:CropBottom>"
                            "<crs:CropAngle>-3.5</crs:CropAngle><crs:CropConstrainToWarp>1</crs:CropConstrainToWarp>");
    ASSERT_TRUE(meta);
    EXPECT_EQ(readXMPCrop(*meta), (XMPCrop{true, false, 0.25, 0.1, 0.75, 0.9, -3.5, 1}));
}

TEST(XMPCropXMPReader, ValuesThatDoNotConvertAreAbsent)
{
    auto meta = xmpDocument("<crs:HasCrop>yes</crs:HasCrop><crs:CropLeft>1/4</crs:CropLeft>"
                            "<crs:CropTop>0,5</crs:CropTop><crs:CropRight>0.75</crs:CropRight>"
                            "<crs:CropConstrainToWarp>1.5</crs:CropConstrainToWarp>");
    ASSERT_TRUE(meta);
    XMPCrop expected;
    expected.right = 0.75;
    EXPECT_EQ(readXMPCrop(*meta), expected);
}

TEST(XMPCropXMPReader, ADocumentWithoutCropHasNoCropFields)
{
    auto meta = xmpDocument("<xmp:Rating>3</xmp:Rating>");
    ASSERT_TRUE(meta);
    EXPECT_EQ(readXMPCrop(*meta), XMPCrop{});
}
