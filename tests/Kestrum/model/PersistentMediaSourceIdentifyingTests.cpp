#include "Kestrum/model/PersistentMediaSourceIdentifying.h"
#include "tests/Kestrum/model/ModelTestValues.h"

#include <gtest/gtest.h>

using kestrum::CullableRef;
using kestrum::MediaEndpointID;
using kestrum::MediaEndpointKind;
using kestrum::PersistentCullableKey;
using kestrum::PersistentMediaSourceID;
using kestrum::test::ftpServerSource;

namespace {

const MediaEndpointID kOwn{"ftp:6f1c2b7e:/shoot"};

} // namespace

TEST(PersistentMediaSourceIdentifying, KeepingRawValueServesOnlyTheOwnEndpoint)
{
    const PersistentMediaSourceID camera{MediaEndpointKind::camera, "usb:001,004"};
    const MediaEndpointID wrapped{"camera-endpoint"};
    EXPECT_EQ(kestrum::persistentKeyKeepingRawValue(camera, wrapped, CullableRef{wrapped, "  camera-cullable-v2:42  "}),
              (PersistentCullableKey{camera, "  camera-cullable-v2:42  "}));
    EXPECT_EQ(kestrum::persistentKeyKeepingRawValue(camera, wrapped, CullableRef{{"other"}, "camera-cullable-v2:42"}),
              std::nullopt);
}

TEST(PersistentMediaSourceIdentifying, RemotePathKeysFollowTheFolderScope)
{
    struct Case {
        const char* path;
        const char* scope;
        bool recursive;
        std::optional<QString> rawID;
    };
    const Case cases[] = {
        {"/shoot/a.jpg", "/shoot", false, "/shoot/a.jpg"},
        {"/shoot/day1/a.jpg", "/shoot", false, std::nullopt},
        {"/shoot/day1/a.jpg", "/shoot", true, "/shoot/day1/a.jpg"},
        {"shoot/a.jpg", "/shoot", false, std::nullopt},
        {"/shoot/../a.jpg", "/shoot", false, std::nullopt},
        {"/shoot/../a.jpg", "/shoot", true, std::nullopt},
        {"/shoot/./a.jpg", "/shoot", true, std::nullopt},
        {"/shoot//a.jpg", "/shoot", false, std::nullopt},
        {"/shoot//a.jpg", "/shoot", true, std::nullopt},
        {"/shoot/a.jpg/", "/shoot", false, std::nullopt},
        {"/shoot", "/shoot", false, std::nullopt},
        {"/shoot", "/shoot", true, std::nullopt},
        {"/shooting/a.jpg", "/shoot", true, std::nullopt},
        {"/other/a.jpg", "/shoot", true, std::nullopt},
        {"/shoot/a\\b.jpg", "/shoot", false, std::nullopt},
        {"/shoot/a\nb.jpg", "/shoot", false, std::nullopt},
        {"/shoot/a\rb.jpg", "/shoot", false, std::nullopt},
        {"/a.jpg", "/", false, "/a.jpg"},
        {"/shoot/a.jpg", "/", false, std::nullopt},
        {"/shoot/a.jpg", "/", true, "/shoot/a.jpg"},
        {"/", "/", true, std::nullopt},
        {"/shoot/ day 1 /a b.jpg", "/shoot", true, "/shoot/ day 1 /a b.jpg"},
        {"/shoot/a.jpg", "/shoot/", false, std::nullopt},
        {"/shoot/a.jpg", "shoot", false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " in " + c.scope + (c.recursive ? " (recursive)" : ""));
        const auto key = kestrum::persistentKeyForRemotePath(ftpServerSource, kOwn, CullableRef{kOwn, c.path},
                                                             QString::fromUtf8(c.scope), c.recursive);
        if (c.rawID)
            EXPECT_EQ(key, (PersistentCullableKey{ftpServerSource, *c.rawID}));
        else
            EXPECT_EQ(key, std::nullopt);
    }

    const QString withNul = QStringLiteral("/shoot/a") + QChar(0) + QStringLiteral("b.jpg");
    EXPECT_EQ(kestrum::persistentKeyForRemotePath(ftpServerSource, kOwn, CullableRef{kOwn, withNul}, u"/shoot", false),
              std::nullopt);
    EXPECT_EQ(kestrum::persistentKeyForRemotePath(ftpServerSource, kOwn, CullableRef{{"ftp:other"}, "/shoot/a.jpg"},
                                                  u"/shoot", false),
              std::nullopt);
}
