#include "Kestrum/core/Json.h"
#include "Kestrum/model/MediaEndpointKind.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace kestrum;

TEST(MediaEndpointKind, ConstructsOnlyFromItsExactRawValue)
{
    struct Case {
        QString text;
        std::optional<MediaEndpointKind> kind;
    };
    const Case cases[] = {
        {"filesystem", MediaEndpointKind::filesystem},
        {"applePhotos", MediaEndpointKind::applePhotos},
        {"camera", MediaEndpointKind::camera},
        {"ftp", MediaEndpointKind::ftp},
        {"immich", MediaEndpointKind::immich},
        {"Filesystem", std::nullopt},
        {"applephotos", std::nullopt},
        {"photos", std::nullopt},
        {"", std::nullopt},
        {"ftp ", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(enumFromString<MediaEndpointKind>(c.text), c.kind);
        if (c.kind) {
            EXPECT_EQ(toString(*c.kind), c.text);
            EXPECT_EQ(decodeJson<MediaEndpointKind>(encodeJson(*c.kind)), *c.kind);
            continue;
        }
        try {
            decodeJson<MediaEndpointKind>(encodeJson(c.text));
            ADD_FAILURE() << "decoded an unknown kind";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind, DecodingError::Kind::dataCorrupted);
        }
    }
}

TEST(MediaEndpointKind, HashesByItsRawValueText)
{
    EXPECT_EQ(qHash(MediaEndpointKind::ftp, 7), qHash(QStringLiteral("ftp"), 7));
    const QSet<MediaEndpointKind> kinds{MediaEndpointKind::filesystem, MediaEndpointKind::camera,
                                        MediaEndpointKind::filesystem};
    EXPECT_EQ(kinds.size(), 2);
}
