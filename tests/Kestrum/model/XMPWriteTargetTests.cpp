#include "Kestrum/model/XMPWriteTarget.h"
#include "tests/Kestrum/model/ModelTestValues.h"

#include <gtest/gtest.h>

using namespace kestrum;
using kestrum::test::E;
using kestrum::test::S;

namespace {

XMPWriteTarget::ItemFile itemFile(const char* name, bool locked = false)
{
    return {QStringLiteral("/shoot/") + QString::fromUtf8(name), locked};
}

XMPWriteTarget target(const char* name, XMPWritePlacement placement)
{
    return {QStringLiteral("/shoot/") + QString::fromUtf8(name), placement};
}

const QString itemBase = QStringLiteral("/shoot/IMG_0001");

} // namespace

TEST(XMPWriteTarget, ChoosesTargetsPerPresetAndFile)
{
    const std::vector<XMPWriteTarget::ItemFile> rawOnly{itemFile("IMG_0001.NEF")};
    const std::vector<XMPWriteTarget::ItemFile> rawAndJPEG{itemFile("IMG_0001.NEF"), itemFile("IMG_0001.JPG")};
    const std::vector<XMPWriteTarget::ItemFile> lockedJPEG{itemFile("IMG_0001.JPG", true)};
    const std::vector<XMPWriteTarget::ItemFile> jpegWithSidecar{itemFile("IMG_0001.JPG"), itemFile("IMG_0001.XMP")};
    const std::vector<XMPWriteTarget::ItemFile> dng{itemFile("IMG_0001.DNG")};
    const std::vector<XMPWriteTarget::ItemFile> lockedDNG{itemFile("IMG_0001.dng", true)};
    const std::vector<XMPWriteTarget::ItemFile> heic{itemFile("IMG_0001.HEIC")};
    const std::vector<XMPWriteTarget::ItemFile> onlySidecars{itemFile("IMG_0001.xmp"), itemFile("IMG_0001.NEF.dop"),
                                                             itemFile("IMG_0001.txt")};
    const std::vector<XMPWriteTarget::ItemFile> video{itemFile("IMG_0001.MOV"), itemFile("IMG_0001.tif")};

    struct Case {
        const char* name;
        std::vector<XMPWriteTarget::ItemFile> files;
        XMPWritePolicy policy;
        std::vector<XMPWriteTarget> expected;
    };
    const Case cases[] = {
        {"RAW under sidecarOnly gets the new sidecar",
         rawOnly,
         XMPWritePolicy::sidecarOnly,
         {target("IMG_0001.xmp", S)}},
        {"RAW without fallback has no target", rawOnly, XMPWritePolicy::embeddedJPEGWithoutFallback, {}},
        {"RAW+JPEG under sidecarOnly: one sidecar",
         rawAndJPEG,
         XMPWritePolicy::sidecarOnly,
         {target("IMG_0001.xmp", S)}},
        {"RAW+JPEG under embeddedJPEG: sidecar for the RAW, then the JPEG",
         rawAndJPEG,
         XMPWritePolicy::embeddedJPEG,
         {target("IMG_0001.xmp", S), target("IMG_0001.JPG", E)}},
        {"RAW+JPEG without fallback: the JPEG only",
         rawAndJPEG,
         XMPWritePolicy::embeddedJPEGWithoutFallback,
         {target("IMG_0001.JPG", E)}},
        {"RAW+JPEG with sidecar alongside",
         rawAndJPEG,
         XMPWritePolicy::embeddedJPEGWithSidecar,
         {target("IMG_0001.xmp", S), target("IMG_0001.JPG", E)}},
        {"locked JPEG gets the sidecar instead", lockedJPEG, XMPWritePolicy::embeddedJPEG, {target("IMG_0001.xmp", S)}},
        {"locked JPEG gets the sidecar even without fallback",
         lockedJPEG,
         XMPWritePolicy::embeddedJPEGWithoutFallback,
         {target("IMG_0001.xmp", S)}},
        {"embedded JPEG with an existing sidecar adds that sidecar",
         jpegWithSidecar,
         XMPWritePolicy::embeddedJPEG,
         {target("IMG_0001.JPG", E), target("IMG_0001.XMP", S)}},
        {"existing sidecar is the sidecar, whatever its case",
         jpegWithSidecar,
         XMPWritePolicy::sidecarOnly,
         {target("IMG_0001.XMP", S)}},
        {"embedded JPEG alone, sidecar alongside",
         {itemFile("IMG_0001.jpeg")},
         XMPWritePolicy::embeddedJPEGWithSidecar,
         {target("IMG_0001.jpeg", E), target("IMG_0001.xmp", S)}},
        {"DNG under embeddedDNG", dng, XMPWritePolicy::embeddedDNG, {target("IMG_0001.DNG", E)}},
        {"DNG under embeddedJPEGAndDNG", dng, XMPWritePolicy::embeddedJPEGAndDNG, {target("IMG_0001.DNG", E)}},
        {"DNG placed sidecar is a RAW file", dng, XMPWritePolicy::embeddedJPEG, {target("IMG_0001.xmp", S)}},
        {"a locked DNG is still embedded into", lockedDNG, XMPWritePolicy::embeddedDNG, {target("IMG_0001.dng", E)}},
        {"no preset embeds into HEIF", heic, XMPWritePolicy::embeddedJPEGAndDNG, {target("IMG_0001.xmp", S)}},
        {"HEIF embedded by a custom policy", heic, XMPWritePolicy{S, E, S, false, false}, {target("IMG_0001.HEIC", E)}},
        {"sidecars, companions and unknown files alone add nothing", onlySidecars, XMPWritePolicy::sidecarOnly, {}},
        {"video and TIFF get the sidecar", video, XMPWritePolicy::embeddedJPEGAndDNG, {target("IMG_0001.xmp", S)}},
        {"video without fallback has no target", video, XMPWritePolicy::embeddedJPEGWithoutFallback, {}},
        {"no files", {}, XMPWritePolicy::sidecarOnly, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto targets = XMPWriteTarget::choose(c.files, itemBase, c.policy);
        ASSERT_EQ(targets.size(), c.expected.size());
        for (size_t i = 0; i < targets.size(); ++i) {
            EXPECT_EQ(targets[i].path, c.expected[i].path) << i;
            EXPECT_EQ(targets[i].placement, c.expected[i].placement) << i;
        }
    }
}

TEST(XMPWriteTarget, DuplicatesAreDroppedByStandardizedPath)
{
    // The same JPEG listed twice, once through "..": one target.
    const std::vector<XMPWriteTarget::ItemFile> files{
        itemFile("IMG_0001.JPG"), {"/shoot/x/../IMG_0001.JPG", false}, itemFile("IMG_0001.xmp")};
    const auto targets = XMPWriteTarget::choose(files, "/shoot/./IMG_0001", XMPWritePolicy::embeddedJPEGWithSidecar);
    EXPECT_EQ(targets, (std::vector<XMPWriteTarget>{target("IMG_0001.JPG", E), target("IMG_0001.xmp", S)}));
}

TEST(XMPWriteTarget, NoTargetFailsWithItsMessage)
{
    EXPECT_TRUE(XMPWriteTarget::choose({itemFile("DSC_0001.NEF")}, "/shoot/DSC_0001",
                                       XMPWritePolicy::embeddedJPEGWithoutFallback)
                    .empty());
    EXPECT_EQ(XMPWriteTarget::noTargetMessage(), "No writable XMP target was found");
}
