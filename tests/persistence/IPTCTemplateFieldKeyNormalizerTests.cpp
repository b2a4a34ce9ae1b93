#include "persistence/records/IPTCTemplateFieldKeyNormalizer.h"

#include <gtest/gtest.h>

using namespace vantrel::persistence;

TEST(IPTCTemplateFieldKeyNormalizer, NormalizesKeyLists)
{
    struct Case {
        const char* name;
        QStringList input;
        QStringList expected;
    };
    const Case cases[] = {
        {"legacy then current", {"Caption", "caption"}, {"caption"}},
        {"trimmed, empty dropped", {" Title \n", "", "   "}, {"title"}},
        {"group expands in table order",
         {"Location", "city"},
         {"sublocation", "city", "provinceState", "country", "countryCode"}},
        {"lower-case group",
         {"contact"},
         {"contactEmail", "contactPhone", "contactWebsite", "contactAddress", "contactCity", "contactState",
          "contactPostalCode", "contactCountry"}},
        {"three aliases, one key", {"State", "Region", "Contact State"}, {"contactState"}},
        {"case differs: passes through", {"LOCATION"}, {"LOCATION"}},
        {"current keys unchanged but deduplicated", {"headline", " keywords", "headline"}, {"headline", "keywords"}},
        {"camel-case legacy key", {"creatorImageId", "Creator Image ID"}, {"imageCreatorImageId"}},
        {"spaced alias", {"State / Province", "State/Province"}, {"provinceState"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IPTCTemplateFieldKeyNormalizer::normalizeFieldKeys(c.input), c.expected);
    }
}

TEST(IPTCTemplateFieldKeyNormalizer, NormalizesMergeModes)
{
    const QMap<QString, QString> modes{{"Caption", "append"},
                                       {"Location", "replace"},
                                       {"contact", "prepend"},
                                       {"creatorImageId", " append "},
                                       {"  ", "replace"}};
    const QMap<QString, QString> expected{{"caption", "append"}, {"imageCreatorImageId", " append "}};
    EXPECT_EQ(IPTCTemplateFieldKeyNormalizer::normalizeMergeModes(modes), expected);
}

TEST(IPTCTemplateFieldKeyNormalizer, DecodesOnlyTheExpectedJSONShapes)
{
    EXPECT_EQ(IPTCTemplateFieldKeyNormalizer::decodeEnabledFieldKeys(R"(["Caption"," Keywords"])"),
              (QStringList{"caption", "keywords"}));
    EXPECT_EQ(IPTCTemplateFieldKeyNormalizer::decodeMergeModes(R"({"Caption By":"append"})"),
              (QMap<QString, QString>{{"descriptionWriter", "append"}}));
    for (const QByteArray& notAList :
         {QByteArray(R"({"a":"b"})"), QByteArray(R"(["a", 1])"), QByteArray("not json"), QByteArray()}) {
        SCOPED_TRACE(notAList.toStdString());
        EXPECT_TRUE(IPTCTemplateFieldKeyNormalizer::decodeEnabledFieldKeys(notAList).isEmpty());
    }
    for (const QByteArray& notAMap : {QByteArray(R"(["Caption"])"), QByteArray(R"({"a":1})"), QByteArray("{")}) {
        SCOPED_TRACE(notAMap.toStdString());
        EXPECT_TRUE(IPTCTemplateFieldKeyNormalizer::decodeMergeModes(notAMap).isEmpty());
    }
}
