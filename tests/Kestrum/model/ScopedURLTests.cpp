#include "Kestrum/model/ScopedURL.h"

#include "Kestrum/core/Json.h"
#include "Kestrum/model/ScopedURLBookmarkError.h"
#include "tests/support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

#include <stdexcept>

using kestrum::ScopedResourceAccess;
using kestrum::ScopedURL;
using kestrum::ScopedURLBookmarkError;
using AccessMode = ScopedURL::AccessMode;

namespace {

// Records every start and stop; refuses starts when told to.
class RecordingAccess final : public ScopedResourceAccess {
public:
    explicit RecordingAccess(bool grants = true) : grants_(grants) {}
    bool startAccessing(const QUrl& url) const override
    {
        calls.push_back(QStringLiteral("start ") + url.toLocalFile());
        return grants_;
    }
    void stopAccessing(const QUrl& url) const noexcept override
    {
        calls.push_back(QStringLiteral("stop ") + url.toLocalFile());
    }
    mutable QStringList calls;

private:
    bool grants_;
};

QUrl fileURL(const QString& path)
{
    return QUrl::fromLocalFile(path);
}

// Replaces the folder at `path` by a new one, which therefore has another inode.
void replaceFolder(const QString& path)
{
    const QString replacement = path + QStringLiteral(".new");
    ASSERT_TRUE(QDir().mkdir(replacement));
    ASSERT_TRUE(QDir(path).removeRecursively());
    ASSERT_TRUE(QDir().rename(replacement, path));
}

} // namespace

TEST(ScopedURL, DirectModeNeverCallsTheAccessProvider)
{
    const auto access = std::make_shared<RecordingAccess>(false);
    const ScopedURL scoped(fileURL("/photos/shoot"), std::nullopt, false, std::nullopt, AccessMode::direct, access);

    EXPECT_TRUE(scoped.startAccessing());
    scoped.stopAccessing();
    QUrl seen;
    EXPECT_EQ(scoped.withSecurityScopedAccess([&](const QUrl& url) {
        seen = url;
        return 7;
    }),
              7);
    EXPECT_EQ(seen, fileURL("/photos/shoot"));
    EXPECT_TRUE(access->calls.isEmpty());
}

TEST(ScopedURL, ScopedAccessStartsAndStopsOnTheAccessURLAndRunsTheBodyWithURL)
{
    const auto access = std::make_shared<RecordingAccess>();
    const ScopedURL scoped(fileURL("/photos/shoot/day1"), std::nullopt, false, fileURL("/photos/shoot"),
                           AccessMode::securityScoped, access);

    QList<QUrl> bodyURLs;
    scoped.withSecurityScopedAccess([&](const QUrl& url) {
        access->calls.push_back(QStringLiteral("body"));
        bodyURLs.push_back(url);
    });
    EXPECT_EQ(bodyURLs, QList<QUrl>{fileURL("/photos/shoot/day1")});
    EXPECT_EQ(access->calls, (QStringList{"start /photos/shoot", "body", "stop /photos/shoot"}));

    access->calls.clear();
    EXPECT_TRUE(scoped.startAccessing());
    scoped.stopAccessing();
    EXPECT_EQ(access->calls, (QStringList{"start /photos/shoot", "stop /photos/shoot"}));
}

TEST(ScopedURL, RefusedStartRunsTheBodyOnceWithoutStop)
{
    const auto access = std::make_shared<RecordingAccess>(false);
    const ScopedURL scoped(fileURL("/code/replacement.json"), std::nullopt, false, std::nullopt,
                           AccessMode::securityScoped, access);
    int runs = 0;
    const QString result = scoped.withSecurityScopedAccess([&](const QUrl& url) {
        ++runs;
        return url.fileName();
    });
    EXPECT_EQ(result, "replacement.json");
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(access->calls, QStringList{"start /code/replacement.json"});
    EXPECT_FALSE(scoped.startAccessing());
}

TEST(ScopedURL, FailingBodyStillStopsAccessOnceAndPassesTheFailureOn)
{
    const auto access = std::make_shared<RecordingAccess>();
    const ScopedURL scoped(fileURL("/code/replacement.json"), std::nullopt, false, std::nullopt,
                           AccessMode::securityScoped, access);
    EXPECT_THROW(scoped.withSecurityScopedAccess([](const QUrl&) -> int { throw std::runtime_error("read failed"); }),
                 std::runtime_error);
    EXPECT_EQ(access->calls, (QStringList{"start /code/replacement.json", "stop /code/replacement.json"}));
}

TEST(ScopedURL, ReleasingAnObjectLeavesStartedAccessRunning)
{
    const auto access = std::make_shared<RecordingAccess>();
    {
        const auto scoped = std::make_shared<const ScopedURL>(fileURL("/ingest/card"), std::nullopt, false,
                                                              std::nullopt, AccessMode::securityScoped, access);
        EXPECT_TRUE(scoped->startAccessing());
    }
    EXPECT_EQ(access->calls, QStringList{"start /ingest/card"});
}

TEST(ScopedURL, ConstructionResolvesBookmarksOnlyWithoutAnAccessURL)
{
    const vantrel::test::TempFolder temp;
    const QString bookmarked = temp.filePath("bookmarked");
    ASSERT_TRUE(QDir().mkdir(bookmarked));
    const QByteArray fresh = ScopedURL::makeBookmarkData(fileURL(bookmarked), AccessMode::direct);
    const QString replaced = temp.filePath("replaced");
    ASSERT_TRUE(QDir().mkdir(replaced));
    const QByteArray stale = ScopedURL::makeBookmarkData(fileURL(replaced), AccessMode::direct);
    replaceFolder(replaced);
    const QUrl url = fileURL(temp.filePath("bookmarked/day1"));

    struct Case {
        const char* name;
        std::optional<QByteArray> bookmark;
        bool givenStale;
        std::optional<QUrl> accessURL;
        QUrl expectedAccessURL;
        bool expectedStale;
    };
    const Case cases[] = {
        {"no bookmark, no access URL", std::nullopt, false, std::nullopt, url, false},
        {"access URL given: not resolved, flag kept", fresh, false, fileURL("/elsewhere"), fileURL("/elsewhere"),
         false},
        {"access URL given with stale flag", stale, true, fileURL("/elsewhere"), fileURL("/elsewhere"), true},
        {"fresh bookmark resolved", fresh, false, std::nullopt, fileURL(bookmarked), false},
        {"given stale flag survives a fresh resolution", fresh, true, std::nullopt, fileURL(bookmarked), true},
        {"stale resolution sets the flag", stale, false, std::nullopt, fileURL(replaced), true},
        {"unresolvable bytes fall back to url", QByteArray("no bookmark"), false, std::nullopt, url, false},
        {"unresolvable bytes keep the given flag", QByteArray(), true, std::nullopt, url, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto mode : {AccessMode::direct, AccessMode::securityScoped}) {
            const ScopedURL scoped(url, c.bookmark, c.givenStale, c.accessURL, mode);
            EXPECT_EQ(scoped.url(), url);
            EXPECT_EQ(scoped.securityScopedAccessURL(), c.expectedAccessURL);
            EXPECT_EQ(scoped.isBookmarkDataStale(), c.expectedStale);
            EXPECT_EQ(scoped.bookmarkData(), c.bookmark);
            EXPECT_EQ(scoped.accessMode(), mode);
        }
    }
}

TEST(ScopedURL, ResolvingABookmarkUsesTheResolvedLocationForBothURLs)
{
    const vantrel::test::TempFolder temp;
    const QString folder = temp.filePath("Saved Folder #1");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QByteArray bookmark = ScopedURL::makeBookmarkData(fileURL(folder + "/"), AccessMode::securityScoped);

    const auto fresh = ScopedURL::resolvingBookmark(bookmark, AccessMode::securityScoped);
    EXPECT_EQ(fresh->url(), fileURL(folder));
    EXPECT_EQ(fresh->securityScopedAccessURL(), fileURL(folder));
    EXPECT_EQ(fresh->bookmarkData(), bookmark);
    EXPECT_FALSE(fresh->isBookmarkDataStale());
    EXPECT_EQ(fresh->accessMode(), AccessMode::securityScoped);

    replaceFolder(folder);
    const auto stale = ScopedURL::resolvingBookmark(bookmark, AccessMode::direct);
    EXPECT_EQ(stale->url(), fileURL(folder));
    EXPECT_EQ(stale->securityScopedAccessURL(), fileURL(folder));
    EXPECT_TRUE(stale->isBookmarkDataStale());
    EXPECT_EQ(stale->accessMode(), AccessMode::direct);
}

TEST(ScopedURL, ResolvingFailsForBytesThatAreNoBookmarkAndForVanishedLocations)
{
    const vantrel::test::TempFolder temp;
    const QString file = temp.write("a.jpg", "jpeg");
    const QByteArray bookmark = ScopedURL::makeBookmarkData(fileURL(file), AccessMode::direct);
    ASSERT_TRUE(QFile::remove(file));

    struct Case {
        const char* name;
        QByteArray data;
        ScopedURLBookmarkError::Kind kind;
    };
    const Case cases[] = {
        {"vanished", bookmark, ScopedURLBookmarkError::Kind::fileNotFound},
        {"empty", QByteArray(), ScopedURLBookmarkError::Kind::invalidBookmark},
        {"not json", QByteArray("book\x00mark", 9), ScopedURLBookmarkError::Kind::invalidBookmark},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ScopedURL::resolvingBookmark(c.data, AccessMode::direct);
            ADD_FAILURE() << "resolved";
        } catch (const ScopedURLBookmarkError& error) {
            EXPECT_EQ(error.kind, c.kind);
            EXPECT_FALSE(error.message().isEmpty());
        }
    }
}

TEST(ScopedURL, MakingBookmarkDataFailsForLocationsThatCannotBeFound)
{
    const vantrel::test::TempFolder temp;
    struct Case {
        QUrl location;
        ScopedURLBookmarkError::Kind kind;
    };
    const Case cases[] = {
        {fileURL(temp.filePath("missing")), ScopedURLBookmarkError::Kind::fileNotFound},
        {QUrl("ftp://host/shoot"), ScopedURLBookmarkError::Kind::notLocalFile},
        {QUrl(), ScopedURLBookmarkError::Kind::notLocalFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location.toString().toStdString());
        try {
            ScopedURL::makeBookmarkData(c.location, AccessMode::direct);
            ADD_FAILURE() << "made";
        } catch (const ScopedURLBookmarkError& error) {
            EXPECT_EQ(error.kind, c.kind);
        }
    }
}

TEST(ScopedURLAccessMode, StoredByCaseSensitiveRawText)
{
    EXPECT_EQ(kestrum::Json(AccessMode::securityScoped), "securityScoped");
    EXPECT_EQ(kestrum::Json(AccessMode::direct), "direct");
    EXPECT_EQ(kestrum::Json("direct").get<AccessMode>(), AccessMode::direct);
    EXPECT_EQ(kestrum::enumFromString<AccessMode>(u"securityScoped"), AccessMode::securityScoped);
    EXPECT_NE(qHash(AccessMode::direct), qHash(AccessMode::securityScoped));

    for (const char* text : {"Direct", "", "security-scoped"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(kestrum::enumFromString<AccessMode>(QString::fromUtf8(text)), std::nullopt);
        try {
            kestrum::Json(text).get<AccessMode>();
            ADD_FAILURE() << "decoded";
        } catch (const kestrum::DecodingError& error) {
            EXPECT_EQ(error.kind, kestrum::DecodingError::Kind::dataCorrupted);
        }
    }
}
