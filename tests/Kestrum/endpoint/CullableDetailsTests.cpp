#include "Kestrum/endpoint/CullableDetails.h"
#include "tests/support/TestEndpoint.h"

#include <gtest/gtest.h>

using namespace kestrum;
using vantrel::test::testEndpoint;

namespace {

const CullableRef imageRef{testEndpoint, "file:///shoot/IMG_1"};
const MediaAssetRef raw{testEndpoint, "file:///shoot/IMG_1.CR3"};
const MediaAssetRef sidecar{testEndpoint, "file:///shoot/IMG_1.xmp"};
const PersistentCullableKey overlayKey{{MediaEndpointKind::camera, "camera-1"}, imageRef.rawValue};

XMPPayload ratedPayload(std::int64_t rating)
{
    XMPPayload payload;
    payload.workflow.rating = rating;
    return payload;
}

XMPMetadataLayer layer(XMPMetadataSource source)
{
    return XMPMetadataLayer{std::move(source)};
}

CullableMetadata embeddedThenSidecar()
{
    return {imageRef, ratedPayload(3),
            {layer(XMPMetadataSource::embedded(raw)), layer(XMPMetadataSource::sidecar(sidecar))}};
}

CullableDetails fullDetails()
{
    EXIFData corrected;
    corrected.make = "Canon";
    corrected.gpsLatitude = 59.91;
    EXIFData asFileHoldsIt = corrected;
    asFileHoldsIt.gpsLatitude = std::nullopt;
    VideoMetadata video;
    video.durationSeconds = 12.5;
    return {imageRef, embeddedThenSidecar(), MediaAssetEXIFData{raw, corrected}, MediaAssetEXIFData{raw, asFileHoldsIt},
            MediaAssetVideoMetadata{raw, video}};
}

} // namespace

TEST(CullableDetails, AnyChangedPartMakesDetailsUnequal)
{
    const auto base = fullDetails();
    EXPECT_EQ(base, fullDetails());

    struct Case {
        const char* name;
        void (*change)(CullableDetails&);
    };
    const Case cases[] = {
        {"ref", [](CullableDetails& d) { d.ref.rawValue = "file:///shoot/IMG_2"; }},
        {"metadata absent", [](CullableDetails& d) { d.metadata.reset(); }},
        {"payload", [](CullableDetails& d) { d.metadata->payload.workflow.rating = 4; }},
        {"layers reordered", [](CullableDetails& d) { std::swap(d.metadata->layers[0], d.metadata->layers[1]); }},
        {"layer dropped", [](CullableDetails& d) { d.metadata->layers.pop_back(); }},
        {"exif absent", [](CullableDetails& d) { d.exif.reset(); }},
        {"exif asset", [](CullableDetails& d) { d.exif->ref = sidecar; }},
        {"rawEXIF only", [](CullableDetails& d) { d.rawEXIF->data.gpsLatitude = 59.91; }},
        {"video data", [](CullableDetails& d) { d.video->data.durationSeconds = 13; }},
        {"video absent", [](CullableDetails& d) { d.video.reset(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto changed = base;
        c.change(changed);
        EXPECT_NE(changed, base);
    }
}

TEST(CullableDetails, DetailsWithNothingReadAreEqualForTheSameItem)
{
    const CullableDetails empty{imageRef, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    EXPECT_EQ(empty, (CullableDetails{imageRef, std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_NE(empty, (CullableDetails{{testEndpoint, "file:///shoot/IMG_2"}, {}, {}, {}, {}}));
    // No metadata differs from metadata with an empty payload and no layers.
    EXPECT_NE(empty, (CullableDetails{imageRef, CullableMetadata{imageRef, {}, {}}, {}, {}, {}}));
}

TEST(CullableMetadata, LayersCompareInOrder)
{
    const auto metadata = embeddedThenSidecar();
    CullableMetadata reversed{imageRef, ratedPayload(3),
                              {layer(XMPMetadataSource::sidecar(sidecar)), layer(XMPMetadataSource::embedded(raw))}};
    EXPECT_NE(metadata, reversed);
    EXPECT_NE(metadata, (CullableMetadata{imageRef, ratedPayload(3),
                                          {layer(XMPMetadataSource::embedded(raw)),
                                           layer(XMPMetadataSource::embedded(sidecar))}}));
    EXPECT_NE(metadata, (CullableMetadata{{MediaEndpointID{"endpoint-2"}, imageRef.rawValue}, ratedPayload(3),
                                          metadata.layers}));
}

TEST(CullableMetadata, RenamedFilesRewriteEmbeddedAndSidecarLayersOnly)
{
    const MediaAssetRef renamedSidecar{testEndpoint, "file:///shoot/Wedding_001.xmp"};
    const MediaAssetRef unmapped{testEndpoint, "file:///shoot/IMG_1.JPG"};
    const CullableMetadata before{imageRef,
                                  ratedPayload(5),
                                  {layer(XMPMetadataSource::embedded(unmapped)),
                                   layer(XMPMetadataSource::sidecar(sidecar)),
                                   layer(XMPMetadataSource::persistentOverlay(overlayKey)),
                                   layer(XMPMetadataSource::native())}};

    const auto after = before.rewritingAssetRefs({{sidecar, renamedSidecar}, {raw, MediaAssetRef{testEndpoint, "x"}}});

    EXPECT_EQ(after, (CullableMetadata{imageRef,
                                       ratedPayload(5),
                                       {layer(XMPMetadataSource::embedded(unmapped)),
                                        layer(XMPMetadataSource::sidecar(renamedSidecar)),
                                        layer(XMPMetadataSource::persistentOverlay(overlayKey)),
                                        layer(XMPMetadataSource::native())}}));
}
