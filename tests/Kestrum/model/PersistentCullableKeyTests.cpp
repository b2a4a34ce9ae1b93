#include "Kestrum/model/PersistentCullableKey.h"
#include "tests/Kestrum/model/ModelTestValues.h"

#include <QHash>

#include <gtest/gtest.h>

using kestrum::DecodingError;
using kestrum::Json;
using kestrum::MediaEndpointKind;
using kestrum::PersistentCullableKey;
using kestrum::PersistentMediaSourceID;
using kestrum::test::ftpServerSource;

namespace {

const PersistentMediaSourceID kLibrary{MediaEndpointKind::applePhotos, "system-library"};

} // namespace

TEST(PersistentCullableKey, EqualAndHashedOverSourceAndExactRawID)
{
    const PersistentCullableKey key{kLibrary, "A1B2C3D4-0000/L0/001"};
    EXPECT_EQ(key, (PersistentCullableKey{kLibrary, "A1B2C3D4-0000/L0/001"}));
    EXPECT_NE(key, (PersistentCullableKey{kLibrary, "a1b2c3d4-0000/L0/001"}));
    EXPECT_NE(key, (PersistentCullableKey{{MediaEndpointKind::camera, "system-library"}, "A1B2C3D4-0000/L0/001"}));

    QHash<PersistentCullableKey, int> overlays;
    overlays[key] = 1;
    overlays[PersistentCullableKey{ftpServerSource, "/shoot/a.jpg"}] = 2;
    overlays[PersistentCullableKey{kLibrary, "A1B2C3D4-0000/L0/001"}] = 3;
    EXPECT_EQ(overlays.size(), 2);
    EXPECT_EQ(overlays.value(key), 3);
}

TEST(PersistentCullableKey, CodesWithNestedSourceID)
{
    const PersistentCullableKey key{ftpServerSource, "/shoot/day 1/IMG_0001.CR3"};
    const Json encoded = key;
    EXPECT_EQ(encoded, Json::parse(R"({"sourceID": {"kind": "ftp", "rawValue": "6f1c2b7e-0a3d-4e8b-9c55-1d2e3f4a5b6c"},
                                       "cullableRawID": "/shoot/day 1/IMG_0001.CR3"})"));
    EXPECT_EQ(kestrum::decodeJson<PersistentCullableKey>(kestrum::encodeJson(key)), key);
    EXPECT_EQ(Json::parse(R"({"sourceID": {"kind": "applePhotos", "rawValue": "system-library", "x": 1},
                              "cullableRawID": "ID", "extra": true})")
                  .get<PersistentCullableKey>(),
              (PersistentCullableKey{kLibrary, "ID"}));
}

TEST(PersistentCullableKey, DecodingFailuresIncludeThoseOfTheNestedSourceID)
{
    struct Case {
        const char* json;
        DecodingError::Kind kind;
    };
    const Case cases[] = {
        {R"({"sourceID": {"kind": "ftp", "rawValue": "s"}})", DecodingError::Kind::keyNotFound},
        {R"({"cullableRawID": "/a.jpg"})", DecodingError::Kind::keyNotFound},
        {R"({"sourceID": {"kind": "ftp"}, "cullableRawID": "/a.jpg"})", DecodingError::Kind::keyNotFound},
        {R"({"sourceID": {"kind": "smb", "rawValue": "s"}, "cullableRawID": "/a.jpg"})",
         DecodingError::Kind::dataCorrupted},
        {R"({"sourceID": "ftp:s", "cullableRawID": "/a.jpg"})", DecodingError::Kind::typeMismatch},
        {R"({"sourceID": {"kind": "ftp", "rawValue": "s"}, "cullableRawID": 7})", DecodingError::Kind::typeMismatch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            kestrum::decodeJson<PersistentCullableKey>(QByteArray(c.json));
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind, c.kind);
        }
    }
}
