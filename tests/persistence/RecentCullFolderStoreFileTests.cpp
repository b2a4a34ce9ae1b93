// The recent folder store with real folders and a real database file:
// recording, the cap of ten, display names, bookmark failures and the
// resolution of entries that went stale or away.
#include "persistence/base/RecordAccess.h"
#include "persistence/stores/RecentCullFolderStore.h"

#include "PersistenceLogCapture.h"
#include "StoreFileDatabase.h"
#include "tests/support/UTCDateTime.h"

#include "Kestrum/model/ScopedURL.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace vantrel::persistence;

namespace {

constexpr const char* kRecentFolderLog = "com.brenvik.VantrelPersistence.RecentCullFolderStore";

struct RecentFolderFixture {
    vantrel::test::StoreFileDatabase file;
    vantrel::test::TempFolder folders;
    RecentCullFolderStore store{file.connection()};
    int notifications = 0;

    RecentFolderFixture()
    {
        QObject::connect(&store, &RecentCullFolderStore::recentFoldersChanged, [this] { ++notifications; });
    }
    QString makeFolder(const QString& name) const
    {
        QDir(folders.path()).mkpath(name);
        return QDir::cleanPath(folders.filePath(name));
    }
    void record(const QString& path, bool recursive)
    {
        const kestrum::ScopedURL folder(QUrl::fromLocalFile(path), std::nullopt, false, std::nullopt,
                                        kestrum::ScopedURL::AccessMode::direct);
        store.recordAccess(folder, recursive);
    }
    std::size_t rowCount() const { return file.fetchAll(QStringLiteral("SELECT id FROM recent_folders")).size(); }
};

} // namespace

TEST(RecentCullFolderStoreFile, RecordingReplacesTheEntryOfTheSamePathAndFlag)
{
    RecentFolderFixture fixture;
    const QString trip = fixture.makeFolder(QStringLiteral("Trip"));
    fixture.record(trip + QStringLiteral("/./sub/.."), false);
    ASSERT_EQ(fixture.store.recentFolders().size(), 1u);
    const RecentFolderRecord first = fixture.store.recentFolders().front();
    EXPECT_EQ(first.path, trip) << "dot and dot-dot components are removed";
    EXPECT_EQ(first.name, QStringLiteral("Trip"));
    EXPECT_FALSE(first.isRecursive);
    EXPECT_EQ(kestrum::ScopedURL::resolvingBookmark(first.bookmarkData, kestrum::ScopedURL::AccessMode::direct)->url(),
              QUrl::fromLocalFile(trip));

    const QString other = fixture.makeFolder(QStringLiteral("Other"));
    fixture.record(other, false);
    fixture.record(trip, false);
    ASSERT_EQ(fixture.store.recentFolders().size(), 2u);
    const RecentFolderRecord again = fixture.store.recentFolders().front();
    EXPECT_EQ(again.path, trip);
    EXPECT_NE(again.id, first.id);
    EXPECT_GE(again.dateAccessed, first.dateAccessed);

    fixture.record(trip, true);
    EXPECT_EQ(fixture.store.recentFolders().size(), 3u) << "the other recursion flag is another entry";

    fixture.store.removeFolder(trip);
    ASSERT_EQ(fixture.store.recentFolders().size(), 1u);
    EXPECT_EQ(fixture.store.recentFolders().front().path, other);
}

TEST(RecentCullFolderStoreFile, KeepsTheTenLatestOnRecordingAndOnEveryLoad)
{
    RecentFolderFixture fixture;
    const QDateTime base = vantrel::test::utc(2025, 1, 1);
    fixture.file.opened.database->write([&](Database& database) {
        for (int index = 0; index < 12; ++index)
            insertRecord(database, RecentFolderRecord{QUuid::createUuid(), QString::number(index),
                                                      QStringLiteral("/gone/%1").arg(index), QByteArray(), false,
                                                      base.addSecs(index)});
    });
    fixture.store.reload();
    ASSERT_EQ(fixture.store.recentFolders().size(), 10u);
    EXPECT_EQ(fixture.rowCount(), 10u);
    EXPECT_EQ(fixture.store.recentFolders().front().name, QStringLiteral("11"));
    EXPECT_EQ(fixture.store.recentFolders().back().name, QStringLiteral("2"));

    fixture.record(fixture.makeFolder(QStringLiteral("Newest")), false);
    ASSERT_EQ(fixture.store.recentFolders().size(), 10u);
    EXPECT_EQ(fixture.store.recentFolders().front().name, QStringLiteral("Newest"));
    EXPECT_EQ(fixture.store.recentFolders().back().name, QStringLiteral("3"));

    // A caller's own record and limit.
    fixture.store.insert(RecentFolderRecord{QUuid::createUuid(), QStringLiteral("Mine"), QStringLiteral("/mine"),
                                            QByteArray(), true, QDateTime::currentDateTimeUtc()},
                         3);
    EXPECT_EQ(fixture.store.recentFolders().size(), 3u);
    EXPECT_EQ(fixture.store.recentFolders().front().name, QStringLiteral("Mine"));
}

TEST(RecentCullFolderStoreFile, DisplayNamesAreTheTrimmedLastComponentOrTheWholePath)
{
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"/photos/Trip", "Trip"},
        {"/photos/Photos ", "Photos"},
        {"/photos/   ", "/photos/   "},
        {"/", "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(RecentCullFolderStore::displayName(QUrl::fromLocalFile(QString::fromUtf8(c.path))),
                  QString::fromUtf8(c.name));
    }
    RecentFolderFixture fixture;
    fixture.record(fixture.makeFolder(QStringLiteral("Photos ")), false);
    EXPECT_EQ(fixture.store.recentFolders().front().name, QStringLiteral("Photos"));
}

TEST(RecentCullFolderStoreFile, AFolderWithoutABookmarkIsNotRecorded)
{
    RecentFolderFixture fixture;
    const QString missing = fixture.folders.filePath(QStringLiteral("Missing"));
    vantrel::test::PersistenceLogCapture log(kRecentFolderLog);
    fixture.record(missing + QStringLiteral("/."), false);
    EXPECT_EQ(fixture.rowCount(), 0u);
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_EQ(log.lines()[0].type, QtCriticalMsg);
    EXPECT_TRUE(log.texts()[0].startsWith(
        QStringLiteral("Skipping recent cull folder save because bookmark creation failed: %1: ").arg(missing)))
        << log.texts()[0].toStdString();
    EXPECT_EQ(fixture.notifications, 0);
}

TEST(RecentCullFolderStoreFile, ResolvingRemovesEntriesThatAreStaleOrGone)
{
    RecentFolderFixture fixture;
    const QString kept = fixture.makeFolder(QStringLiteral("Kept"));
    const QString replaced = fixture.makeFolder(QStringLiteral("Replaced"));
    const QString deleted = fixture.makeFolder(QStringLiteral("Deleted"));
    for (const QString& path : {kept, replaced, deleted})
        fixture.record(path, false);
    const auto entryOf = [&](const QString& path) { return *fixture.store.entry(path, false); };
    const RecentFolderRecord keptEntry = entryOf(kept);
    const RecentFolderRecord replacedEntry = entryOf(replaced);
    const RecentFolderRecord deletedEntry = entryOf(deleted);
    // Another folder now stands at the path (the old one kept aside, so
    // its identity can't be reused); the third is gone.
    ASSERT_TRUE(QDir().rename(replaced, fixture.folders.filePath(QStringLiteral("Aside"))));
    fixture.makeFolder(QStringLiteral("Replaced"));
    ASSERT_TRUE(QDir(deleted).removeRecursively());

    vantrel::test::PersistenceLogCapture log(kRecentFolderLog);
    EXPECT_EQ(fixture.store.resolveURL(keptEntry), QUrl::fromLocalFile(kept));
    EXPECT_EQ(fixture.store.resolveURL(replacedEntry), QUrl::fromLocalFile(replaced));
    EXPECT_EQ(fixture.store.resolveURL(deletedEntry), std::nullopt);
    ASSERT_EQ(fixture.store.recentFolders().size(), 1u);
    EXPECT_EQ(fixture.store.recentFolders().front().id, keptEntry.id);
    EXPECT_EQ(log.texts(), (QStringList{QStringLiteral("Removed stale recent cull folder: %1").arg(replaced),
                                        QStringLiteral("Removed stale recent cull folder: %1").arg(deleted)}));
    EXPECT_EQ(log.lines()[0].type, QtInfoMsg);
}

TEST(RecentCullFolderStoreFile, AnUnreadableBookmarkFallsBackToTheStoredPath)
{
    RecentFolderFixture fixture;
    const QString present = fixture.makeFolder(QStringLiteral("Present"));
    const RecentFolderRecord readable{QUuid::createUuid(),
                                      QStringLiteral("Present"),
                                      present,
                                      QByteArrayLiteral("not a bookmark"),
                                      false,
                                      QDateTime::currentDateTimeUtc()};
    const RecentFolderRecord gone{QUuid::createUuid(),
                                  QStringLiteral("Gone"),
                                  fixture.folders.filePath(QStringLiteral("Gone")),
                                  QByteArray(),
                                  true,
                                  QDateTime::currentDateTimeUtc()};
    fixture.store.insert(readable, 10);
    fixture.store.insert(gone, 10);
    EXPECT_EQ(fixture.store.resolveURL(readable), QUrl::fromLocalFile(present));
    EXPECT_EQ(fixture.store.resolveURL(gone), std::nullopt);
    EXPECT_TRUE(fixture.store.recentFolders().empty());
}

TEST(RecentCullFolderStoreFile, LoadsAlwaysAnnounceAndFailuresKeepTheList)
{
    RecentFolderFixture fixture;
    fixture.record(fixture.makeFolder(QStringLiteral("One")), false);
    const auto list = fixture.store.recentFolders();
    const int before = fixture.notifications;
    fixture.store.reload();
    EXPECT_EQ(fixture.notifications, before + 1) << "an unchanged list is announced too";

    fixture.file.execute(QStringLiteral("CREATE TRIGGER refuse_recent BEFORE DELETE ON recent_folders BEGIN "
                                        "SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_ANY_THROW(fixture.store.deleteEntry(list.front().id));
    EXPECT_ANY_THROW(fixture.store.deleteAll());
    {
        vantrel::test::PersistenceLogCapture log(kRecentFolderLog);
        fixture.store.removeFolder(list.front().path);
        fixture.store.resolveURL(RecentFolderRecord{list.front().id, {}, QStringLiteral("/nowhere"), {}, false, {}});
        EXPECT_EQ(log.texts().size(), 2);
        EXPECT_TRUE(log.texts().value(0).startsWith(QStringLiteral("Failed to remove recent cull folder: ")));
        EXPECT_TRUE(log.texts().value(1).startsWith(QStringLiteral("Failed to remove stale recent cull folder: ")));
    }
    EXPECT_EQ(fixture.rowCount(), 1u);
    EXPECT_EQ(fixture.notifications, before + 1);

    fixture.file.execute(QStringLiteral("ALTER TABLE recent_folders RENAME TO recent_folders_hidden"));
    vantrel::test::PersistenceLogCapture log(kRecentFolderLog);
    fixture.store.reload();
    ASSERT_EQ(log.texts().size(), 1);
    EXPECT_TRUE(log.texts()[0].startsWith(QStringLiteral("Failed to load recent cull folders: ")));
    EXPECT_EQ(fixture.store.recentFolders().size(), 1u);
    EXPECT_EQ(fixture.notifications, before + 1);
}
