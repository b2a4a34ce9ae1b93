#include "Kestrum/metadata/IPTCCore.h"
#include "Kestrum/metadata/IPTCExtension.h"
#include "Kestrum/templates/TemplateRenderer.h"

#include <gtest/gtest.h>

using namespace kestrum;

TEST(PayloadOverlay, PresentFieldsReplaceWholeAbsentOnesKeep)
{
    IPTCCore target;
    target.headline = "Old headline";
    target.city = "Oslo";
    target.keywords = std::vector<QString>{"a", "b"};
    target.title = AltLang{"Old", QHash<QString, QString>{{"de", "Alt"}}};
    target.creatorContactInfo = ContactInfo{.city = "Bergen", .emailWork = "old@example.com"};

    IPTCCore source;
    source.headline = "";
    source.keywords = std::vector<QString>{};
    source.title = AltLang::fromText("New");
    source.creatorContactInfo = ContactInfo{.emailWork = "new@example.com"};
    source.copyrightStatus = CopyrightStatus::publicDomain;

    TemplateRenderer::overlayIPTCCore(source, target);
    EXPECT_EQ(target.headline, "");
    EXPECT_EQ(target.city, "Oslo");
    EXPECT_EQ(target.keywords, std::vector<QString>{});
    EXPECT_EQ(target.title, AltLang::fromText("New")); // variants replaced with the whole value
    EXPECT_EQ(target.creatorContactInfo, (ContactInfo{.emailWork = "new@example.com"}));
    EXPECT_EQ(target.copyrightStatus, CopyrightStatus::publicDomain);

    // Every field takes part: overlaying a full record onto an empty one
    // copies it.
    IPTCCore copy;
    TemplateRenderer::overlayIPTCCore(target, copy);
    EXPECT_EQ(copy, target);
}

TEST(PayloadOverlay, ExtensionKeepsRegionsAndRightsExpressions)
{
    IPTCExtension target;
    target.imageRegions = std::vector<ImageRegion>{ImageRegion{}};
    target.personNames = std::vector<QString>{"Ann"};

    IPTCExtension source;
    source.imageRegions = std::vector<ImageRegion>{};
    source.embeddedEncodedRightsExpressions = std::vector<EmbeddedEncodedRightsExpression>{{}};
    source.linkedEncodedRightsExpressions = std::vector<LinkedEncodedRightsExpression>{{}};
    source.personNames = std::vector<QString>{"Bob"};
    source.eventName = AltLang::fromText("Final");
    source.maxAvailableWidth = 100;

    TemplateRenderer::overlayIPTCExtension(source, target);
    EXPECT_EQ(target.imageRegions->size(), 1u);
    EXPECT_FALSE(target.embeddedEncodedRightsExpressions);
    EXPECT_FALSE(target.linkedEncodedRightsExpressions);
    EXPECT_EQ(target.personNames, std::vector<QString>{"Bob"});
    EXPECT_EQ(target.eventName, AltLang::fromText("Final"));
    EXPECT_EQ(target.maxAvailableWidth, 100);

    source.imageRegions.reset();
    source.embeddedEncodedRightsExpressions.reset();
    source.linkedEncodedRightsExpressions.reset();
    IPTCExtension copy;
    TemplateRenderer::overlayIPTCExtension(source, copy);
    EXPECT_EQ(copy, source);
}
