#include "Kestrum/core/Json.h"
#include "Kestrum/xmp/VantrelMetadata.h"

#include <gtest/gtest.h>

#include <functional>

using kestrum::Json;
using kestrum::VantrelMetadata;

namespace {

VantrelMetadata fullMetadata()
{
    return VantrelMetadata{true, false, QStringLiteral("6F1C2B7E-0A3D-4E8B-9C55-1D2E3F4A5B6C"), 2};
}

VantrelMetadata decode(const char* text)
{
    return kestrum::decodeJson<VantrelMetadata>(QByteArray(text));
}

} // namespace

TEST(VantrelMetadata, CodesPresentFieldsUnderTheirNames)
{
    EXPECT_EQ(Json(fullMetadata()), Json::parse(R"({"isFlagged": true, "isFavorite": false,
                                                    "stackId": "6F1C2B7E-0A3D-4E8B-9C55-1D2E3F4A5B6C",
                                                    "stackPosition": 2})"));
    EXPECT_EQ(kestrum::decodeJson<VantrelMetadata>(kestrum::encodeJson(fullMetadata())), fullMetadata());

    EXPECT_EQ(kestrum::encodeJson(VantrelMetadata{}), "{}");
    EXPECT_EQ(decode("{}"), VantrelMetadata{});
    EXPECT_EQ(decode(R"({"isFlagged": null, "stackId": "", "pick": 1})"),
              (VantrelMetadata{std::nullopt, std::nullopt, QString(""), std::nullopt}));
}

TEST(VantrelMetadata, AbsentFalseAndEmptyAreDistinct)
{
    struct Case {
        const char* name;
        std::function<void(VantrelMetadata&)> change;
    };
    const Case cases[] = {
        {"flag absent", [](VantrelMetadata& m) { m.isFlagged.reset(); }},
        {"flag false", [](VantrelMetadata& m) { m.isFlagged = false; }},
        {"favourite absent", [](VantrelMetadata& m) { m.isFavorite.reset(); }},
        {"stack empty", [](VantrelMetadata& m) { m.stackId = QString(""); }},
        {"stack absent", [](VantrelMetadata& m) { m.stackId.reset(); }},
        {"position", [](VantrelMetadata& m) { m.stackPosition = 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VantrelMetadata changed = fullMetadata();
        c.change(changed);
        EXPECT_NE(changed, fullMetadata());
        EXPECT_EQ(kestrum::decodeJson<VantrelMetadata>(kestrum::encodeJson(changed)), changed);
    }
}

TEST(VantrelMetadata, DecodingFailsOnWrongShapes)
{
    const char* const cases[] = {
        R"({"isFlagged": 1})",
        R"({"isFavorite": "true"})",
        R"({"stackId": 12})",
        R"({"stackPosition": 1.5})",
        R"({"stackPosition": "1"})",
        R"({"stackPosition": false})",
        R"([true])",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decode(text), kestrum::DecodingError);
    }
}
