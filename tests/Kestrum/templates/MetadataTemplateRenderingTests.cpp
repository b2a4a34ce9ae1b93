#include "Kestrum/templates/TemplateRenderOptions.h"
#include "Kestrum/templates/TemplateSubject.h"
#include "TemplateTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace kestrum;
using namespace kestrum::testing;

namespace {

// A renderer that counts how often a pass computes the variable map (each
// computation reads the clock once).
struct CountingRenderer {
    std::shared_ptr<std::atomic<int>> passes = std::make_shared<std::atomic<int>>(0);
    TemplateRenderer renderer{TemplateEnvironment{[passes = passes] {
                                                      ++*passes;
                                                      return utc(2025, 12, 25, 14, 30, 45);
                                                  },
                                                  TemplateCalendar{QTimeZone::utc()},
                                                  QLocale(QLocale::English, QLocale::UnitedStates)}};
};

TemplateSubject item()
{
    TemplateSubject subject;
    subject.cullable.baseName = "IMG_0042";
    subject.xmpPayload.iptcCore.headline = "Item headline";
    return subject;
}

TemplateRenderOptions displayOptions()
{
    return TemplateRenderOptions{.outputStyle = TemplateOutputStyle::display};
}

} // namespace

TEST(MetadataTemplateRendering, FieldsReferToEachOtherAcrossPasses)
{
    CountingRenderer counting;
    XMPPayload templatePayload;
    templatePayload.iptcCore.title = AltLang::fromText("{FileName}");
    templatePayload.iptcCore.headline = "{IPTC.Title}";
    const auto rendered = counting.renderer.renderPayload(templatePayload, item(), displayOptions());
    EXPECT_EQ(rendered.iptcCore.title, AltLang::fromText("IMG_0042"));
    EXPECT_EQ(rendered.iptcCore.headline, "IMG_0042");
    EXPECT_EQ(*counting.passes, 3); // the third pass equals the second

    CountingRenderer settled;
    XMPPayload plain;
    plain.iptcCore.headline = "Fixed {Year}";
    settled.renderer.renderPayload(plain, item(), displayOptions());
    EXPECT_EQ(*settled.passes, 2);
}

TEST(MetadataTemplateRendering, FieldsThatNeverSettleStopAfterFivePasses)
{
    CountingRenderer counting;
    XMPPayload templatePayload;
    templatePayload.iptcCore.headline = "{IPTC.Title}x";
    templatePayload.iptcCore.title = AltLang::fromText("{IPTC.Headline}y");
    auto options = displayOptions();
    options.replaceMissingDisplayValues = true;
    options.missingValue = "";
    const auto rendered = counting.renderer.renderPayload(templatePayload, item(), options);
    EXPECT_EQ(*counting.passes, 5);
    EXPECT_EQ(rendered.iptcCore.headline, "xyxyx");
    EXPECT_EQ(rendered.iptcCore.title, AltLang::fromText("yxyxy"));
}

TEST(MetadataTemplateRendering, TemplateValuesWinOverTheItemsAndDisplayFormsAreUsed)
{
    auto subject = item();
    EXIFData exif;
    exif.exposureTime = 0.004;
    exif.imageWidth = 6000;
    exif.imageHeight = 4000;
    subject.exif = exif;

    XMPPayload templatePayload;
    templatePayload.iptcCore.headline = "Template headline";
    templatePayload.iptcCore.description = AltLang::fromText("{IPTC.Headline} - {ShutterSpeed} {AspectRatio}   ");
    templatePayload.iptcCore.city = "";
    templatePayload.iptcCore.keywords = std::vector<QString>{"[{IPTC.City}]", "{Nope}", "", "plain"};
    templatePayload.iptcExtension.otherConstraints = AltLang::fromText("{Year}");
    templatePayload.iptcExtension.digitalImageGuid = "{Year}";
    templatePayload.workflow.rating = 3;

    auto options = displayOptions();
    options.outputStyle = TemplateOutputStyle::path; // a pass renders display text anyway
    const auto rendered = fixedRenderer(utc(2025, 1, 1)).renderPayload(templatePayload, subject, options);

    EXPECT_EQ(rendered.iptcCore.description, AltLang::fromText("Template headline - 1/250 3:2"));
    EXPECT_FALSE(rendered.iptcCore.city); // an empty template text renders as missing
    // The template's empty city renders as missing, so from the second pass
    // on the city has no value and its token stays; "{Nope}" has none
    // either; the empty keyword is dropped by the final cleanup.
    EXPECT_EQ(rendered.iptcCore.keywords, (std::vector<QString>{"[{IPTC.City}]", "{Nope}", "plain"}));
    EXPECT_EQ(rendered.iptcExtension.otherConstraints, AltLang::fromText("{Year}"));
    EXPECT_EQ(rendered.iptcExtension.digitalImageGuid, "{Year}");
    EXPECT_EQ(rendered.workflow.rating, 3);
}

TEST(MetadataTemplateRendering, EmptyRenderingsAndTokenValues)
{
    auto subject = item();
    XMPPayload templatePayload;
    templatePayload.iptcCore.headline = "";
    templatePayload.iptcCore.instructions = "[{IPTC.Headline}]";
    templatePayload.iptcCore.keywords = std::vector<QString>{"{IPTC.Sublocation}"};
    templatePayload.iptcCore.title =
        AltLang{QString("{IPTC.Sublocation}"), QHash<QString, QString>{{"de", "{IPTC.Sublocation}"}, {"fr", "Titre"}}};
    templatePayload.iptcCore.jobId = "{Session.Job}";

    auto options = displayOptions();
    options.replaceMissingDisplayValues = true;
    options.missingValue = "";
    options.sessionVariables = {{"Job", "{Year}"}};
    const auto rendered = fixedRenderer(utc(2025, 1, 1)).renderPayload(templatePayload, subject, options);

    EXPECT_FALSE(rendered.iptcCore.headline);
    // The first pass sees the template's empty headline laid over the
    // item's; later passes lay the rendered (missing) headline over it, so
    // the item's own headline shows through in the end.
    EXPECT_EQ(rendered.iptcCore.instructions, "[Item headline]");
    auto firstPassSubject = subject;
    TemplateRenderer::overlayIPTCCore(templatePayload.iptcCore, firstPassSubject.xmpPayload.iptcCore);
    EXPECT_EQ(fixedRenderer(utc(2025, 1, 1))
                  .renderPayloadFields(templatePayload, firstPassSubject, options)
                  .iptcCore.instructions,
              "[]");
    EXPECT_EQ(rendered.iptcCore.keywords, std::vector<QString>{"{IPTC.Sublocation}"});
    ASSERT_TRUE(rendered.iptcCore.title);
    EXPECT_FALSE(rendered.iptcCore.title->defaultValue);
    EXPECT_EQ(rendered.iptcCore.title->languageVariants, (QHash<QString, QString>{{"fr", "Titre"}}));
    // A session value that is itself a token counts as no value.
    EXPECT_FALSE(rendered.iptcCore.jobId);
}

TEST(TemplateRendering, RendersAnItemInPathAndDisplayStyle)
{
    auto subject = item();
    subject.cullable.assets.push_back(
        MediaAsset(MediaAssetRef{MediaEndpointID{}, "file:///shots/IMG_0042.JPG"}, MediaAssetKind::processed));
    TemplateRenderOptions path{.outputStyle = TemplateOutputStyle::path};
    path.sequence = TemplateSequence(1, 3);
    path.sequenceIndex = 4;
    const auto renderer = fixedRenderer(utc(2025, 12, 25, 14, 30, 45));

    EXPECT_EQ(renderer.render("{TodaySort}_{FileName}_{Sequence}.{FileExtension}", subject, path),
              "20251225_IMG_0042_005.JPG");
    EXPECT_EQ(renderer.render("{Rating}", subject, path), "Unknown");
    EXPECT_EQ(renderer.render("{Rating}", subject, displayOptions()), "{Rating}");
    EXPECT_EQ(renderer.render("{filename}", subject, path), "IMG_0042.JPG");
    EXPECT_EQ(renderer.render("{ FileName }/{Folder}", subject, path), "IMG_0042/shots");
}
