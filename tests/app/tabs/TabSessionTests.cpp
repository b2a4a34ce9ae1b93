#include "Kestrum/core/Json.h"
#include "Kestrum/core/Preferences.h"
#include "Kestrum/model/ScopedURL.h"
#include "Kestrum/query/FilterPredicate.h"
#include "app/state/MediaSourceSelectionBuilders.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabSession.h"
#include "app/tabs/TabSessionCoding.h"
#include "tests/persistence/PersistenceLogCapture.h"
#include "tests/support/NonFiniteNumbers.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::TabSessionPersistence;

namespace {

constexpr const char* tabRestorationCategory = "com.brenvik.Vantrel.TabRestoration";

struct TabSessionFixture {
    vantrel::test::TempFolder folder;
    kestrum::Preferences preferences{folder.filePath(QStringLiteral("preferences.json"))};

    void store(const QByteArray& document)
    {
        preferences.setValue(TabSession::sessionKey, document);
        preferences.setValue(TabSession::legacyActiveIndexKey, 3);
    }
    void store(const SavedSession& session) { store(encodeSavedSession(session)); }
    bool cleared() const
    {
        return !preferences.contains(TabSession::sessionKey) && !preferences.contains(TabSession::legacyActiveIndexKey);
    }
    SavedSession stored() const { return decodeSavedSession(preferences.dataValue(TabSession::sessionKey)); }
};

SavedTab savedFolderTab(const QString& id, const std::optional<QString>& folderPath)
{
    SavedFilesystemSource source;
    source.id = id;
    source.title = id;
    source.displayPath = QStringLiteral("/elsewhere");
    source.folderPath = folderPath;
    SavedTab tab;
    tab.source.value = source;
    return tab;
}

// Saved tabs named by their letters; "-" marks one that cannot be restored.
std::vector<SavedTab> savedTabs(const QString& letters)
{
    std::vector<SavedTab> tabs;
    for (const QChar letter : letters)
        tabs.push_back(letter == u'-' ? savedFolderTab(QStringLiteral("-"), std::nullopt)
                                      : savedFolderTab(letter, QStringLiteral("/photos/") + letter));
    return tabs;
}

QString restoredLetters(const TabSession::Restored& restored)
{
    QString letters;
    for (const auto& tab : restored.tabs)
        letters += tab->sourceSelection()->id;
    return letters;
}

} // namespace

TEST(TabSession, UnusableStoredSessionsAreReportedAndCleared)
{
    {
        TabSessionFixture f;
        f.preferences.setValue(TabSession::legacyActiveIndexKey, 3);
        vantrel::test::PersistenceLogCapture log(tabRestorationCategory);
        EXPECT_FALSE(TabSession::read(f.preferences));
        EXPECT_EQ(log.texts(), QStringList{QStringLiteral("No saved tab session was found.")});
        EXPECT_TRUE(f.preferences.contains(TabSession::legacyActiveIndexKey));
    }
    struct Case {
        const char* name;
        QByteArray document;
        QStringList messages; // beginnings of the messages, in order
    };
    SavedSession version1;
    version1.version = 1;
    version1.tabs = savedTabs(QStringLiteral("A"));
    SavedSession version5 = version1;
    version5.version = 5;
    SavedSession none;
    none.tabs = savedTabs(QStringLiteral("--"));
    SavedSession tooMany;
    tooMany.tabs = std::vector<SavedTab>(501, savedFolderTab(QStringLiteral("A"), QStringLiteral("/photos/A")));
    SavedSession longTitle;
    longTitle.tabs = savedTabs(QStringLiteral("AB"));
    std::get<SavedFilesystemSource>(longTitle.tabs[1].source.value).title = QString(3 * 1024 * 1024, u'T');
    const QString keptAside =
        QStringLiteral("Kept the damaged saved tab session as preferences.json.tabManager.session.corrupt.");
    const Case cases[] = {
        {"not JSON", "no json", {QStringLiteral("Could not decode saved tab session; clearing it: "), keptAside}},
        {"two source cases",
         R"({"version":4,"activeIndex":0,"tabs":[{"source":{"filesystem":{"_0":{}},"ftp":{"_0":{}}}}]})",
         {QStringLiteral("Could not decode saved tab session; clearing it: Invalid number of keys found, expected "
                         "one."),
          keptAside}},
        {"501 tabs",
         encodeSavedSession(tooMany),
         {QStringLiteral("Could not decode saved tab session; clearing it: 501 tabs exceed the limit of 500."),
          keptAside}},
        {"a title of 3 MB",
         encodeSavedSession(longTitle),
         {QStringLiteral("Could not decode saved tab session; clearing it: A session of 31"), keptAside}},
        {"version 1",
         encodeSavedSession(version1),
         {QStringLiteral("Saved tab session has unsupported version 1; clearing it.")}},
        {"version 5",
         encodeSavedSession(version5),
         {QStringLiteral("Saved tab session has unsupported version 5; clearing it.")}},
        {"no restorable tab",
         encodeSavedSession(none),
         {QStringLiteral("Saved filesystem tab - has neither a restorable bookmark-relative path nor an absolute "
                         "folder path."),
          QStringLiteral("Discarding saved tab at index 0 because its source could not be restored."),
          QStringLiteral("Saved filesystem tab -"),
          QStringLiteral("Discarding saved tab at index 1 because its source could not be restored."),
          QStringLiteral("Decoded saved tab session version 4 with 2 tabs; restored 0."),
          QStringLiteral("Saved tab session contains no restorable tabs; clearing it.")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TabSessionFixture f;
        f.store(c.document);
        vantrel::test::PersistenceLogCapture log(tabRestorationCategory);
        EXPECT_FALSE(TabSession::read(f.preferences));
        EXPECT_TRUE(f.cleared());
        const QStringList texts = log.texts();
        ASSERT_EQ(texts.size(), c.messages.size()) << texts.join(u'\n').toStdString();
        for (qsizetype i = 0; i < texts.size(); ++i)
            EXPECT_TRUE(texts[i].startsWith(c.messages[i])) << texts[i].toStdString();
        // A session that cannot be decoded is kept, as it was stored, beside
        // the preferences; one that decodes is not.
        QFile aside(f.preferences.filePath() + QStringLiteral(".tabManager.session.corrupt"));
        EXPECT_EQ(aside.exists(), c.messages.contains(keptAside));
        if (aside.open(QIODevice::ReadOnly)) {
            EXPECT_TRUE(aside.readAll() == c.document);
        }
    }
}

TEST(TabSession, ASecondDamagedSessionIsKeptBesideTheFirst)
{
    TabSessionFixture f;
    f.store(QByteArray("first"));
    EXPECT_FALSE(TabSession::read(f.preferences));
    f.store(QByteArray("second"));
    EXPECT_FALSE(TabSession::read(f.preferences));
    for (const auto& [suffix, contents] : {std::pair{".corrupt", "first"}, std::pair{".corrupt.2", "second"}}) {
        QFile aside(f.preferences.filePath() + QStringLiteral(".tabManager.session") + QLatin1String(suffix));
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly)) << suffix;
        EXPECT_EQ(aside.readAll(), QByteArray(contents));
    }
}

TEST(TabSession, TheSelectedTabIsFoundByItsSavedPositionElseClamped)
{
    struct Case {
        QString letters;
        qint64 storedIndex;
        QString expected;
        qint64 expectedIndex;
    };
    const Case cases[] = {
        {QStringLiteral("A-C"), 1, QStringLiteral("AC"), 1},   {QStringLiteral("A-C"), 2, QStringLiteral("AC"), 1},
        {QStringLiteral("ABC"), -4, QStringLiteral("ABC"), 0}, {QStringLiteral("ABC"), 9, QStringLiteral("ABC"), 2},
        {QStringLiteral("-BC"), 0, QStringLiteral("BC"), 0},   {QStringLiteral("AB-"), 1, QStringLiteral("AB"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.letters + u' ' + QString::number(c.storedIndex)).toStdString());
        TabSessionFixture f;
        SavedSession session;
        session.tabs = savedTabs(c.letters);
        session.activeIndex = c.storedIndex;
        f.store(session);
        vantrel::test::PersistenceLogCapture log(tabRestorationCategory);
        const auto restored = TabSession::read(f.preferences);
        ASSERT_TRUE(restored);
        EXPECT_EQ(restoredLetters(*restored), c.expected);
        EXPECT_EQ(restored->activeIndex, c.expectedIndex);
        EXPECT_FALSE(f.cleared());
        const qsizetype discarded = c.letters.indexOf(u'-');
        if (discarded >= 0) {
            EXPECT_TRUE(log.texts().contains(
                QStringLiteral("Discarding saved tab at index %1 because its source could not be restored.")
                    .arg(discarded)));
        }
        EXPECT_TRUE(
            log.texts().contains(QStringLiteral("Decoded saved tab session version 4 with %1 tabs; restored %2.")
                                     .arg(c.letters.size())
                                     .arg(c.expected.size())));
    }
}

TEST(TabSession, RestoredTabsKeepTheirViewSettingsAndGetNewIDs)
{
    struct Case {
        std::optional<QString> viewMode;
        std::optional<bool> separates;
        BrowserViewMode expectedMode;
        bool expectedSeparates;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, BrowserViewMode::grid, false},
        {QStringLiteral("separateGrid"), std::nullopt, BrowserViewMode::grid, true},
        {QStringLiteral("separateGrid"), false, BrowserViewMode::grid, false},
        {QStringLiteral("list"), true, BrowserViewMode::list, true},
        {QStringLiteral("mosaic"), std::nullopt, BrowserViewMode::grid, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.viewMode.value_or(QStringLiteral("(none)")).toStdString());
        SavedTab saved = savedFolderTab(QStringLiteral("f"), QStringLiteral("/photos/./f/"));
        saved.viewMode = c.viewMode;
        saved.separatesRAWAndNonRAW = c.separates;
        saved.grouping = GridGroupingKey::month;
        saved.sort = {kestrum::SortKey::rating, kestrum::SortOrder::descending,
                      kestrum::CaptureDateSortMode::cameraClock};
        kestrum::FilterGroup group;
        group.predicates = {kestrum::FilterPredicate::flagged()};
        saved.filter.groups = {group};
        const auto tab = TabSession::restoreSavedTab(saved);
        ASSERT_TRUE(tab);
        EXPECT_EQ(tab->browserViewMode(), c.expectedMode);
        EXPECT_EQ(tab->separatesRAWAndNonRAW(), c.expectedSeparates);
        EXPECT_EQ(tab->gridGroupingKey(), GridGroupingKey::month);
        EXPECT_EQ(tab->cullableQuery().sort, saved.sort);
        EXPECT_EQ(tab->cullableQuery().filter, saved.filter);
        EXPECT_FALSE(tab->cullableQuery().narrowingRefs);
        EXPECT_FALSE(tab->mediaSession());
        EXPECT_FALSE(tab->sourceContext());
        // The display path is the folder's standardized path, not the saved one.
        EXPECT_EQ(tab->sourceSelection()->displayPath, QStringLiteral("/photos/f"));
        const auto& folder = std::get<MediaSourceSelection::Filesystem>(tab->sourceSelection()->source);
        EXPECT_FALSE(folder.securityScopedRoot->isBookmarkDataStale());
        EXPECT_EQ(folder.securityScopedRoot->accessMode(), kestrum::ScopedURL::AccessMode::direct);
        EXPECT_EQ(standardizedFolderPath(folder.securityScopedRoot->securityScopedAccessURL()),
                  QStringLiteral("/photos/f"));
    }
    EXPECT_NE(TabSession::restoreSavedTab(savedTabs(QStringLiteral("A"))[0])->id(),
              TabSession::restoreSavedTab(savedTabs(QStringLiteral("A"))[0])->id());
}

TEST(TabSession, FoldersFollowTheirBookmarkThroughTheRelativePath)
{
    vantrel::test::TempFolder disk;
    QDir(disk.path()).mkpath(QStringLiteral("moved/Shoot/Day 1"));
    const QUrl bookmarked = QUrl::fromLocalFile(disk.path() + QStringLiteral("/moved"));
    const QByteArray bookmark =
        kestrum::ScopedURL::makeBookmarkData(bookmarked, kestrum::ScopedURL::AccessMode::securityScoped);
    struct Case {
        std::optional<QString> relativePath;
        QString expected; // below the temporary folder, or absolute
    };
    const Case cases[] = {
        {QString(), QStringLiteral("moved")},
        {QStringLiteral("Shoot/Day 1"), QStringLiteral("moved/Shoot/Day 1")},
        {QStringLiteral("Shoot/../Shoot"), QStringLiteral("/old/place")},
        {QStringLiteral("/Shoot"), QStringLiteral("/old/place")},
        {QStringLiteral("Shoot//Day 1"), QStringLiteral("/old/place")},
        {std::nullopt, QStringLiteral("/old/place")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relativePath.value_or(QStringLiteral("(none)")).toStdString());
        SavedFilesystemSource source;
        source.id = QStringLiteral("bookmark:1");
        source.folderPath = QStringLiteral("/old/place");
        source.bookmarkData = bookmark;
        source.accessMode = kestrum::ScopedURL::AccessMode::securityScoped;
        source.relativePath = c.relativePath;
        const auto selection = TabSession::restoreSavedSource(SavedSource{source});
        ASSERT_TRUE(selection);
        const QString expected = c.expected.startsWith(u'/') ? c.expected : disk.path() + QLatin1Char('/') + c.expected;
        EXPECT_EQ(selection->displayPath, QDir::cleanPath(expected));
        const auto& folder = std::get<MediaSourceSelection::Filesystem>(selection->source);
        EXPECT_EQ(folder.securityScopedRoot->bookmarkData(), bookmark);
        EXPECT_EQ(folder.securityScopedRoot->accessMode(), kestrum::ScopedURL::AccessMode::direct);
    }

    struct PathCase {
        QString base;
        QString folder;
        std::optional<QString> expected;
    };
    const PathCase paths[] = {
        {QStringLiteral("/a/b"), QStringLiteral("/a/b"), QString()},
        {QStringLiteral("/a/b/"), QStringLiteral("/a/b/c/d"), QStringLiteral("c/d")},
        {QStringLiteral("/a/b"), QStringLiteral("/a/bc"), std::nullopt},
        {QStringLiteral("/a/b"), QStringLiteral("/a"), std::nullopt},
        {QStringLiteral("/a/./b"), QStringLiteral("/a/b/../b/c"), QStringLiteral("c")},
    };
    for (const PathCase& p : paths) {
        SCOPED_TRACE((p.base + u' ' + p.folder).toStdString());
        EXPECT_EQ(TabSession::relativeFolderPath(QUrl::fromLocalFile(p.base), QUrl::fromLocalFile(p.folder)),
                  p.expected);
    }
}

TEST(TabSession, FTPAndPhotosSourcesAreRebuiltFromTheirRecords)
{
    const QUuid server(QStringLiteral("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"));
    struct Case {
        std::optional<FTPSourceOpenMode> mode;
        std::optional<bool> recursive;
        QString expectedID;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, QStringLiteral("ftp:0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0:/in:browseAndWatch")},
        {FTPSourceOpenMode::watchNewOnly, true,
         QStringLiteral("ftp:0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0:/in:watchNewOnly:recursive")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectedID.toStdString());
        const auto selection = TabSession::restoreSavedSource(
            SavedSource{SavedFTPSource{QStringLiteral("stored id"), QStringLiteral("Server"), QStringLiteral("/in"),
                                       server, QStringLiteral("/in"), c.mode, c.recursive}});
        ASSERT_TRUE(selection);
        EXPECT_EQ(selection->id, c.expectedID);
        const auto& ftp = std::get<MediaSourceSelection::FTP>(selection->source);
        EXPECT_EQ(ftp.mode, c.mode.value_or(FTPSourceOpenMode::browseAndWatch));
        EXPECT_EQ(ftp.isRecursive, c.recursive.value_or(false));
    }
    const auto album = TabSession::restoreSavedSource(SavedSource{SavedApplePhotosSource{
        QStringLiteral("photos:album:A1"), QStringLiteral("Trip"), QStringLiteral("Photos / Trip"),
        SavedApplePhotosScope{SavedApplePhotosScope::Album{QStringLiteral("A1")}}}});
    ASSERT_TRUE(album);
    EXPECT_EQ(std::get<MediaSourceSelection::ApplePhotos>(album->source).scope,
              (kestrum::ApplePhotosEndpointScope{kestrum::ApplePhotosEndpointScope::Album{QStringLiteral("A1")}}));
}

TEST(TabSession, WritingSavesTabsWithSavableSources)
{
    TabSessionFixture f;
    auto empty = TabContext::create();
    auto camera = TabContext::create();
    camera->setSourceSelection(makeCameraSelection(
        ConnectedCamera{QStringLiteral("cam1"), QStringLiteral("Cam"), QStringLiteral("camera"), nullptr}));
    auto folder = TabContext::create();
    folder->setSourceSelection(makeFolderSelection(QUrl::fromLocalFile(QStringLiteral("/photos/./Shoot/")),
                                                   QByteArray("/photos"), true,
                                                   kestrum::ScopedURL::AccessMode::securityScoped));
    folder->setBrowserViewMode(BrowserViewMode::list);
    folder->setSeparatesRAWAndNonRAW(true);
    TabSession::write(f.preferences, {empty, camera, folder}, camera->id());
    SavedSession session = f.stored();
    EXPECT_EQ(session.version, 4);
    EXPECT_EQ(session.activeIndex, 0);
    ASSERT_EQ(session.tabs.size(), 1u);
    EXPECT_EQ(session.tabs[0].viewMode, QStringLiteral("list"));
    EXPECT_EQ(session.tabs[0].separatesRAWAndNonRAW, true);
    const auto& saved = std::get<SavedFilesystemSource>(session.tabs[0].source.value);
    EXPECT_EQ(saved.folderPath, QStringLiteral("/photos/Shoot"));
    EXPECT_EQ(saved.isRecursive, true);
    EXPECT_EQ(saved.bookmarkData, QByteArray("/photos"));

    TabSession::write(f.preferences, {empty, folder}, folder->id());
    EXPECT_EQ(f.stored().activeIndex, 0);
    TabSession::write(f.preferences, {folder, folder}, folder->id());
    EXPECT_EQ(f.stored().activeIndex, 0);

    // A filter JSON cannot carry keeps the stored session.
    const QByteArray before = f.preferences.dataValue(TabSession::sessionKey);
    kestrum::FilterGroup group;
    group.predicates = {kestrum::FilterPredicate::exposureBias(kestrum::Comparison::gt, vantrel::test::kInfinity)};
    kestrum::FilterConfig filter;
    filter.groups = {group};
    folder->setCullableQuery(filter, folder->cullableQuery().sort, std::nullopt);
    TabSession::write(f.preferences, {folder}, folder->id());
    EXPECT_EQ(f.preferences.dataValue(TabSession::sessionKey), before);

    // No tab with a source: an empty session is stored all the same.
    TabSession::write(f.preferences, {empty}, empty->id());
    EXPECT_EQ(f.preferences.dataValue(TabSession::sessionKey),
              QByteArray(R"({"version":4,"tabs":[],"activeIndex":0})"));
}
