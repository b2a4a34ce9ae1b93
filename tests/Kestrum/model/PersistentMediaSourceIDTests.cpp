#include "Kestrum/model/PersistentMediaSourceID.h"

#include <QSet>

#include <gtest/gtest.h>

#include <unordered_set>

using kestrum::DecodingError;
using kestrum::Json;
using kestrum::MediaEndpointKind;
using kestrum::PersistentMediaSourceID;

TEST(PersistentMediaSourceID, KindAndExactRawValueTellSourcesApart)
{
    const PersistentMediaSourceID folders{MediaEndpointKind::filesystem, "bookmarks"};
    const PersistentMediaSourceID ftpBookmarks{MediaEndpointKind::ftp, "bookmarks"};
    const PersistentMediaSourceID library{MediaEndpointKind::applePhotos, "system-library"};
    const PersistentMediaSourceID libraryUpper{MediaEndpointKind::applePhotos, "System-Library"};

    EXPECT_NE(folders, ftpBookmarks);
    EXPECT_NE(library, libraryUpper);
    EXPECT_EQ(library, (PersistentMediaSourceID{MediaEndpointKind::applePhotos, "system-library"}));

    const QSet<PersistentMediaSourceID> qset{folders, ftpBookmarks, library, libraryUpper, library};
    EXPECT_EQ(qset.size(), 4);
    const std::unordered_set<PersistentMediaSourceID> stdset{folders, ftpBookmarks, library, libraryUpper, folders};
    EXPECT_EQ(stdset.size(), 4u);
    EXPECT_EQ(qHash(library), qHash(PersistentMediaSourceID{MediaEndpointKind::applePhotos, "system-library"}));
}

TEST(PersistentMediaSourceID, CodesAsKindAndRawValue)
{
    const PersistentMediaSourceID library{MediaEndpointKind::applePhotos, "system-library"};
    const Json encoded = library;
    EXPECT_EQ(encoded, Json::parse(R"({"kind": "applePhotos", "rawValue": "system-library"})"));
    EXPECT_EQ(encoded.get<PersistentMediaSourceID>(), library);

    for (const auto kind : {MediaEndpointKind::filesystem, MediaEndpointKind::applePhotos, MediaEndpointKind::camera,
                            MediaEndpointKind::ftp, MediaEndpointKind::immich}) {
        const PersistentMediaSourceID id{kind, " Raw Ünïcode / text "};
        SCOPED_TRACE(kestrum::toString(kind).toStdString());
        EXPECT_EQ(kestrum::decodeJson<PersistentMediaSourceID>(kestrum::encodeJson(id)), id);
    }
}

TEST(PersistentMediaSourceID, DecodingIgnoresExtraMembersAndRejectsBadShapes)
{
    EXPECT_EQ(Json::parse(R"({"kind": "camera", "rawValue": "usb:001,004", "label": "ignored"})")
                  .get<PersistentMediaSourceID>(),
              (PersistentMediaSourceID{MediaEndpointKind::camera, "usb:001,004"}));

    struct Case {
        const char* json;
        DecodingError::Kind kind;
    };
    const Case cases[] = {
        {R"({"kind": "photos", "rawValue": "system-library"})", DecodingError::Kind::dataCorrupted},
        {R"({"kind": "ApplePhotos", "rawValue": "system-library"})", DecodingError::Kind::dataCorrupted},
        {R"({"kind": "applePhotos"})", DecodingError::Kind::keyNotFound},
        {R"({"rawValue": "system-library"})", DecodingError::Kind::keyNotFound},
        {R"({"kind": 1, "rawValue": "system-library"})", DecodingError::Kind::typeMismatch},
        {R"({"kind": "ftp", "rawValue": null})", DecodingError::Kind::typeMismatch},
        {R"(["ftp", "x"])", DecodingError::Kind::typeMismatch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            kestrum::decodeJson<PersistentMediaSourceID>(QByteArray(c.json));
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind, c.kind);
        }
    }
}
