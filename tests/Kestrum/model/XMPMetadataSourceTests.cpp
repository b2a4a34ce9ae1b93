#include "Kestrum/model/XMPMetadataLayer.h"
#include "tests/support/TestEndpoint.h"

#include <gtest/gtest.h>

using namespace kestrum;
using vantrel::test::testEndpoint;

namespace {

const MediaAssetRef photo{testEndpoint, "file:///shoot/IMG_1.CR3"};
const MediaAssetRef sidecarFile{testEndpoint, "file:///shoot/IMG_1.xmp"};
const PersistentMediaSourceID camera{MediaEndpointKind::camera, "camera-1"};

} // namespace

TEST(XMPMetadataSource, EqualOnlyForTheSameCaseWithEqualPayloads)
{
    const std::vector<std::pair<const char*, XMPMetadataSource>> distinct{
        {"embedded photo", XMPMetadataSource::embedded(photo)},
        {"sidecar photo", XMPMetadataSource::sidecar(photo)},
        {"embedded sidecar file", XMPMetadataSource::embedded(sidecarFile)},
        {"embedded photo other endpoint", XMPMetadataSource::embedded({MediaEndpointID{"endpoint-2"}, photo.rawValue})},
        {"overlay item 1", XMPMetadataSource::persistentOverlay({camera, "item-1"})},
        {"overlay item 2", XMPMetadataSource::persistentOverlay({camera, "item-2"})},
        {"overlay other kind", XMPMetadataSource::persistentOverlay({{MediaEndpointKind::ftp, "camera-1"}, "item-1"})},
        {"overlay other source", XMPMetadataSource::persistentOverlay({{MediaEndpointKind::camera, "camera-2"}, "item-1"})},
        {"native", XMPMetadataSource::native()},
    };
    for (const auto& [leftName, left] : distinct) {
        for (const auto& [rightName, right] : distinct) {
            SCOPED_TRACE(testing::Message() << leftName << " vs " << rightName);
            EXPECT_EQ(left == right, std::string_view(leftName) == rightName);
            EXPECT_EQ(XMPMetadataLayer{left} == XMPMetadataLayer{right}, left == right);
        }
    }
    EXPECT_EQ(XMPMetadataSource::native(), XMPMetadataSource::native());
    EXPECT_EQ(XMPMetadataSource::sidecar(sidecarFile), XMPMetadataSource::sidecar(sidecarFile));
}

TEST(XMPMetadataSource, RewritesOnlyMappedAssetsOfEmbeddedAndSidecarSources)
{
    const MediaAssetRef renamedPhoto{testEndpoint, "file:///shoot/Wedding_001.CR3"};
    const MediaAssetRef renamedSidecar{testEndpoint, "file:///shoot/Wedding_001.xmp"};
    const std::unordered_map<MediaAssetRef, MediaAssetRef> renames{{photo, renamedPhoto},
                                                                   {sidecarFile, renamedSidecar}};
    const PersistentCullableKey overlayKey{camera, photo.rawValue};
    const MediaAssetRef unrelated{testEndpoint, "file:///shoot/IMG_2.JPG"};

    struct Case {
        const char* name;
        XMPMetadataSource before;
        XMPMetadataSource after;
    };
    const Case cases[] = {
        {"embedded", XMPMetadataSource::embedded(photo), XMPMetadataSource::embedded(renamedPhoto)},
        {"sidecar", XMPMetadataSource::sidecar(sidecarFile), XMPMetadataSource::sidecar(renamedSidecar)},
        {"asset not in the map", XMPMetadataSource::sidecar(unrelated), XMPMetadataSource::sidecar(unrelated)},
        // The overlay key holds the old text, but keys are never rewritten.
        {"overlay", XMPMetadataSource::persistentOverlay(overlayKey), XMPMetadataSource::persistentOverlay(overlayKey)},
        {"native", XMPMetadataSource::native(), XMPMetadataSource::native()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.before.rewritingAssetRefs(renames), c.after);
    }
}
