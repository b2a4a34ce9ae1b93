#include "Kestrum/bridges/XMPNamespaces.h"
#include "Kestrum/xmp/XMPMeta.h"

#include <gtest/gtest.h>

using namespace kestrum;

TEST(XMPNamespace, EachNamespaceIsWrittenUnderItsPrefix)
{
    struct Case {
        const char* uri;
        const char* prefix;
    };
    const Case cases[] = {
        {XMPNamespace::xmp, "xmp"},
        {XMPNamespace::xmpRights, "xmpRights"},
        {XMPNamespace::xmpMM, "xmpMM"},
        {XMPNamespace::resourceEvent, "stEvt"},
        {XMPNamespace::dc, "dc"},
        {XMPNamespace::photoshop, "photoshop"},
        {XMPNamespace::exif, "exif"},
        {XMPNamespace::tiff, "tiff"},
        {XMPNamespace::cameraRawSettings, "crs"},
        {XMPNamespace::dynamicMedia, "xmpDM"},
        {XMPNamespace::iptcCore, "Iptc4xmpCore"},
        {XMPNamespace::iptcExtension, "Iptc4xmpExt"},
        {XMPNamespace::plus, "plus"},
        {XMPNamespace::vantrel, "vantrel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix);
        auto meta = XMPMeta::init();
        ASSERT_TRUE(meta);
        ASSERT_TRUE(meta->setStringProperty("probe", c.uri, "Probe"));
        const QString packet = meta->serialize().value_or(QString());
        EXPECT_TRUE(packet.contains(QStringLiteral("xmlns:%1=\"%2\"").arg(c.prefix, c.uri))) << packet.toStdString();
        EXPECT_TRUE(packet.contains(QStringLiteral("%1:Probe").arg(c.prefix)));
    }
}

TEST(XMPNamespace, XMLNamespaceNamesTheLanguageQualifier)
{
    auto meta = XMPMeta::init();
    ASSERT_TRUE(meta);
    ASSERT_TRUE(meta->appendLocalizedTextItem("Hafen", XMPNamespace::dc, "title", "de"));
    const auto items = meta->localizedTextItems(XMPNamespace::dc, "title");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].language, "de");
    EXPECT_TRUE(meta->serialize().value_or(QString()).contains(u"xml:lang=\"de\""));
    EXPECT_TRUE(meta->serialize().value_or(QString()).contains(QStringLiteral("xmlns:rdf=\"%1\"").arg(XMPNamespace::rdf)));
}
