// Names and texts rendered from the IPTC of a real sidecar, written by
// ExifTool and read by our XMP reader: the IPTC variables must show the
// fields the photographer filled in, in their stored order.

#include "Kestrum/templates/TemplateRenderOptions.h"
#include "Kestrum/templates/TemplateRenderer.h"
#include "Kestrum/templates/TemplateStringUtilities.h"
#include "Kestrum/templates/TemplateSubject.h"
#include "Kestrum/xmp/XMPMeta.h"
#include "Kestrum/xmp/XMPPayloadReader.h"
#include "TemplateTestSupport.h"
#include "tests/Kestrum/xmp/XMPPeerSupport.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::testing;

TEST(IPTCSidecarRendering, VariablesFollowTheFieldsOfAStampedSidecar)
{
    const vantrel::test::TempFolder folder;
    const QString sidecar = folder.filePath(QStringLiteral("DSC_0042.xmp"));
    vantrel::test::exifToolWrite(folder, sidecar, R"(
        "XMP-dc:Title": "Golden Gate",
        "XMP-photoshop:Headline": "Fog/rolls in: ../dawn",
        "XMP-dc:Description": "The bridge at dawn",
        "XMP-dc:Subject": ["landscape", "bridge", "sunset"],
        "XMP-dc:Creator": ["Ann", "Bob"],
        "XMP-iptcCore:Location": "Fort Point",
        "XMP-photoshop:City": "San Francisco",
        "XMP-photoshop:Country": "United States",
        "XMP-iptcCore:CountryCode": "US",
        "XMP-photoshop:DateCreated": "2025:06:15 18:00:00+00:00",
        "XMP-iptcExt:PersonInImage": ["Cy", "Dee"],
        "XMP-iptcExt:Event": "Final",
        "XMP-iptcExt:LocationCreated": [{"City": "Paris", "CountryName": "France"}],
        "XMP-plus:ModelReleaseStatus": "Not Applicable",
        "XMP-xmp:Rating": 4,
        "XMP-xmp:Label": "Red")");

    const auto meta = XMPMeta::initWithFilePath(sidecar);
    ASSERT_TRUE(meta);
    TemplateSubject subject;
    subject.cullable.baseName = QStringLiteral("DSC_0042");
    subject.xmpPayload = readXMPPayload(*meta);

    const auto renderer = fixedRenderer(utc(2030, 1, 1));
    TemplateRenderOptions display;
    struct Case {
        const char* templateText;
        const char* expected;
    };
    const Case cases[] = {
        {"{IPTC.Title}: {IPTC.Caption}", "Golden Gate: The bridge at dawn"},
        {"{IPTC.Keywords}", "landscape, bridge, sunset"},
        {"{IPTC.Creator}", "Ann"},
        {"{TakenLocation} ({IPTC.CountryCode})", "Fort Point, San Francisco, United States (US)"},
        {"{IPTC.WireDate} / {IPTC.DateCreated} / {Year}", "Sunday, Jun. 15, 2025 / 2025-06-15 / 2025"},
        {"{IPTC.PersonNames} at {IPTC.EventName}", "Cy, Dee at Final"},
        {"{IPTC.LocationsCreated}", "Paris, France"},
        {"{IPTC.ModelReleaseStatus}", "Not Applicable"},
        {"{Rating} {ColorLabel} {IsRejected}", "4 Red 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templateText);
        EXPECT_EQ(renderer.render(QString::fromUtf8(c.templateText), subject, display), QString::fromUtf8(c.expected));
    }

    // A headline with separators and climbing names becomes one visible
    // file name.
    TemplateRenderOptions path;
    path.outputStyle = TemplateOutputStyle::path;
    EXPECT_EQ(TemplateStringUtilities::sanitizePathComponent(
                  renderer.render(QStringLiteral("{IPTC.Headline}_{FileName}"), subject, path)),
              QStringLiteral("Fog-rolls in- ..-dawn_DSC_0042"));
}
