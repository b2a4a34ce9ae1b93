#include "Kestrum/model/ScopedURLBookmark.h"

#include "Kestrum/core/Json.h"
#include "Kestrum/model/ScopedURLBookmarkError.h"
#include "tests/support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

using kestrum::Json;
using kestrum::ScopedURLBookmark;
using kestrum::ScopedURLBookmarkError;

TEST(ScopedURLBookmark, FollowsSymbolicLinksAndKeepsTheChosenPath)
{
    const vantrel::test::TempFolder temp;
    const QString target = temp.write("real/IMG 1.jpg", "jpeg");
    const QString link = temp.filePath("link.jpg");
    ASSERT_TRUE(QFile::link(target, link));

    const auto viaLink = ScopedURLBookmark::make(QUrl::fromLocalFile(link));
    const auto direct = ScopedURLBookmark::make(QUrl::fromLocalFile(target));
    EXPECT_EQ(viaLink.path, link);
    EXPECT_EQ(viaLink.inode, direct.inode);
    EXPECT_EQ(ScopedURLBookmark::decode(viaLink.encoded()), viaLink);
    EXPECT_EQ(viaLink.resolve().url, QUrl::fromLocalFile(link));
    EXPECT_FALSE(viaLink.resolve().isStale);

    // Pointing the link at another file leaves the path but not the file.
    const QString other = temp.write("real/IMG 2.jpg", "jpeg");
    ASSERT_TRUE(QFile::remove(link));
    ASSERT_TRUE(QFile::link(other, link));
    EXPECT_TRUE(viaLink.resolve().isStale);
}

TEST(ScopedURLBookmark, DecodingRefusesUnknownFormatsAndVersions)
{
    const Json valid = Json::parse(
        R"({"format": "kestrum.bookmark", "version": 1, "path": "/home/ana/Pictures", "device": 2049, "inode": 17})");
    EXPECT_EQ(ScopedURLBookmark::decode(kestrum::encodeJson(valid)),
              (ScopedURLBookmark{"/home/ana/Pictures", 2049, 17}));

    struct Case {
        const char* name;
        const char* key;
        Json value;
    };
    const Case cases[] = {
        {"newer version", "version", 2},
        {"version as text", "version", "1"},
        {"other format", "format", "bookmark"},
        {"relative path", "path", "Pictures"},
        {"unclean path", "path", "/home/ana/../ana/Pictures"},
        {"negative inode", "inode", -1},
        {"device as text", "device", "2049"},
        {"no path", "path", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json changed = valid;
        if (c.value.is_null())
            changed.erase(c.key);
        else
            changed[c.key] = c.value;
        try {
            ScopedURLBookmark::decode(kestrum::encodeJson(changed));
            ADD_FAILURE() << "decoded";
        } catch (const ScopedURLBookmarkError& error) {
            EXPECT_EQ(error.kind, ScopedURLBookmarkError::Kind::invalidBookmark);
            EXPECT_EQ(error.message(), "The bookmark data isn’t in the correct format.");
        }
    }
}
