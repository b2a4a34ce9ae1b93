#include "Kestrum/operations/WorkflowMetadataStepPlanning.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

namespace MetadataPlanning = WorkflowMetadataStepPlanning;

EXIFPatch commentPatch(const QString& comment)
{
    EXIFPatch patch;
    patch.userComment = EXIFPatchValue<QString>::set(comment);
    return patch;
}

TEST(WorkflowMetadataStepPlanningTests, ExifStepOnlyForAChange)
{
    EXPECT_FALSE(MetadataPlanning::exifStep(std::nullopt, std::nullopt, false));
    EXPECT_FALSE(MetadataPlanning::exifStep(EXIFPatch{}, std::nullopt, false));
    EXPECT_FALSE(MetadataPlanning::exifStep(std::nullopt, EXIFPatch{}, false));
    // The item's own correction wins over the workflow's patch, even when it changes nothing.
    EXPECT_FALSE(MetadataPlanning::exifStep(EXIFPatch{}, commentPatch(QStringLiteral("w")), false));

    const auto fromWorkflow = MetadataPlanning::exifStep(std::nullopt, commentPatch(QStringLiteral("w")), true);
    ASSERT_TRUE(fromWorkflow);
    EXPECT_EQ(fromWorkflow->patch(), commentPatch(QStringLiteral("w")));
    EXPECT_TRUE(fromWorkflow->appliesToOriginalFiles());
    const auto fromItem =
        MetadataPlanning::exifStep(commentPatch(QStringLiteral("i")), commentPatch(QStringLiteral("w")), false);
    ASSERT_TRUE(fromItem);
    EXPECT_EQ(fromItem->patch(), commentPatch(QStringLiteral("i")));
}

TEST(WorkflowMetadataStepPlanningTests, IptcAndStripSteps)
{
    EXPECT_FALSE(
        MetadataPlanning::iptcStep(std::nullopt, XMPWritePolicy::sidecarOnly, MediaEndpointKind::filesystem, false));
    const auto toFolder =
        MetadataPlanning::iptcStep(XMPPayload{}, XMPWritePolicy::embeddedJPEG, MediaEndpointKind::filesystem, true);
    ASSERT_TRUE(toFolder);
    EXPECT_TRUE(toFolder->writesToMaterializedFiles());
    EXPECT_EQ(toFolder->writePolicy(), XMPWritePolicy::embeddedJPEG);
    EXPECT_TRUE(toFolder->appliesToOriginalFiles());
    const auto toLibrary =
        MetadataPlanning::iptcStep(XMPPayload{}, XMPWritePolicy::embeddedJPEG, MediaEndpointKind::applePhotos, false);
    ASSERT_TRUE(toLibrary);
    EXPECT_FALSE(toLibrary->writesToMaterializedFiles());

    EXPECT_FALSE(MetadataPlanning::stripStep(std::nullopt, false));
    EXPECT_FALSE(MetadataPlanning::stripStep(StripMetadataOptions{}, false));
    const auto strip = MetadataPlanning::stripStep(StripMetadataOptions{true, false, false}, false);
    ASSERT_TRUE(strip);
    EXPECT_TRUE(strip->options().stripGPS);
}

} // namespace
} // namespace kestrum
