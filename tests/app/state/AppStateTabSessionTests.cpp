#include "Kestrum/core/Preferences.h"
#include "app/state/MediaSourceSelectionBuilders.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "app/tabs/TabSession.h"
#include "app/tabs/TabSessionCoding.h"
#include "tests/app/support/AppStateFixture.h"
#include "tests/persistence/PersistenceLogCapture.h"

#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::TabSessionPersistence;
using vantrel::test::AppStateFixture;

namespace {

constexpr const char* launchRestorationCategory = "com.brenvik.Vantrel.TabRestoration";

SavedTab launchFolderTab(const QString& path)
{
    SavedFilesystemSource source;
    source.id = QStringLiteral("filesystem:%1:recursive=false").arg(path);
    source.title = path;
    source.displayPath = path;
    source.folderPath = path;
    SavedTab tab;
    tab.source.value = source;
    return tab;
}

void storeLaunchSession(kestrum::Preferences& preferences, const QStringList& paths, qint64 activeIndex)
{
    SavedSession session;
    for (const QString& path : paths)
        session.tabs.push_back(launchFolderTab(path));
    session.activeIndex = activeIndex;
    preferences.setValue(TabSession::sessionKey, encodeSavedSession(session));
}

QStringList tabSourceIDs(const TabManager& manager)
{
    QStringList ids;
    for (const auto& tab : manager.tabs())
        ids << (tab->sourceSelection() ? tab->sourceSelection()->id : QStringLiteral("(empty)"));
    return ids;
}

} // namespace

TEST(AppStateTabSession, RestorationOpensOnlyTheSelectedTabThenWritesTheSessionOnce)
{
    AppStateFixture fixture;
    storeLaunchSession(*fixture.preferences, {"/a", "/b", "/c"}, 7);
    fixture.sourceSessions->holdsOpenings = true;
    AppState& state = fixture.state();
    vantrel::test::PersistenceLogCapture log(launchRestorationCategory);
    bool done = false;
    state.restoreTabsAtLaunch([&] { done = true; });

    TabManager& tabs = state.tabManager();
    ASSERT_EQ(tabs.tabs().size(), 3u);
    EXPECT_EQ(tabs.currentTab(), tabs.tabs()[2]);
    ASSERT_EQ(fixture.sourceSessions->openings.size(), 1u);
    EXPECT_EQ(fixture.sourceSessions->openings[0].selection.id, QStringLiteral("filesystem:/c:recursive=false"));
    EXPECT_FALSE(fixture.sourceSessions->openings[0].inNewTab);
    EXPECT_TRUE(log.texts().contains(QStringLiteral("Applying 3 restored tabs with active index 2.")));
    EXPECT_TRUE(state.hasAttemptedTabRestoration());
    EXPECT_FALSE(state.hasCompletedTabRestoration());
    EXPECT_FALSE(done);

    // While the load runs: a second call returns at once, without a word,
    // and changes of the tabs are not saved.
    const qsizetype logged = log.texts().size();
    bool secondDone = false;
    state.restoreTabsAtLaunch([&] { secondDone = true; });
    EXPECT_TRUE(secondDone);
    EXPECT_EQ(log.texts().size(), logged);
    fixture.preferences->remove(TabSession::sessionKey);
    tabs.setSelectedTabID(tabs.tabs()[0]->id());
    state.saveTabSessionIfRestored();
    EXPECT_FALSE(fixture.preferences->contains(TabSession::sessionKey));

    // The load ends: the tabs as they are now are written, and from then on
    // every save goes through.
    fixture.sourceSessions->openings[0].done(nullptr);
    EXPECT_TRUE(done);
    EXPECT_TRUE(state.hasCompletedTabRestoration());
    SavedSession written = decodeSavedSession(fixture.preferences->dataValue(TabSession::sessionKey));
    EXPECT_EQ(written.tabs.size(), 3u);
    EXPECT_EQ(written.activeIndex, 0);
    tabs.closeTab(tabs.tabs()[1]);
    state.saveTabSessionIfRestored();
    written = decodeSavedSession(fixture.preferences->dataValue(TabSession::sessionKey));
    EXPECT_EQ(written.tabs.size(), 2u);
}

TEST(AppStateTabSession, SkippedOrFruitlessRestorationStillCompletes)
{
    struct Case {
        const char* name;
        std::optional<bool> preference;
        bool storesSession;
        QString message;
    };
    const Case cases[] = {
        {"switched off", false, true, QStringLiteral("Tab restoration is disabled by the launch preference.")},
        {"nothing saved", std::nullopt, false, QStringLiteral("No restorable saved tab session was produced.")},
        {"switched on, nothing saved", true, false, QStringLiteral("No restorable saved tab session was produced.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateFixture fixture;
        if (c.preference)
            fixture.preferences->setValue(AppState::restoreTabsOnLaunchKey, *c.preference);
        if (c.storesSession)
            storeLaunchSession(*fixture.preferences, {"/a"}, 0);
        const QByteArray stored = fixture.preferences->dataValue(TabSession::sessionKey);
        AppState& state = fixture.state();
        vantrel::test::PersistenceLogCapture log(launchRestorationCategory);
        bool done = false;
        state.restoreTabsAtLaunch([&] { done = true; });
        EXPECT_TRUE(done);
        EXPECT_TRUE(log.texts().contains(c.message));
        EXPECT_TRUE(state.hasCompletedTabRestoration());
        EXPECT_EQ(tabSourceIDs(state.tabManager()), QStringList{QStringLiteral("(empty)")});
        EXPECT_TRUE(fixture.sourceSessions->openings.empty());
        // The saved session is neither read nor cleared.
        EXPECT_EQ(fixture.preferences->dataValue(TabSession::sessionKey), stored);
    }
}

TEST(AppStateTabSession, ASessionBeyondSaneSizesIsSetAsideAndClearedAtOnce)
{
    struct Case {
        int tabCount;
        QString message;
    };
    const Case cases[] = {
        {501, QStringLiteral("501 tabs exceed the limit of 500. (at tabs)")},
        // Some megabytes: turned down before it is parsed.
        {20000, QStringLiteral("bytes exceeds the limit of 2097152 bytes.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tabCount);
        AppStateFixture fixture;
        // The tabs of a written session of one, repeated.
        storeLaunchSession(*fixture.preferences, {"/photos/a"}, 0);
        const QByteArray one = fixture.preferences->dataValue(TabSession::sessionKey);
        const qsizetype start = one.indexOf("[") + 1;
        const QByteArray tab = one.mid(start, one.lastIndexOf("]") - start);
        QByteArray stored = one.left(start);
        for (int i = 0; i < c.tabCount; ++i)
            stored += (i ? "," : "") + tab;
        stored += one.mid(one.lastIndexOf("]"));
        fixture.preferences->setValue(TabSession::sessionKey, stored);
        AppState& state = fixture.state();
        vantrel::test::PersistenceLogCapture log(launchRestorationCategory);
        QElapsedTimer timer;
        timer.start();
        bool done = false;
        state.restoreTabsAtLaunch([&] { done = true; });
        const qint64 elapsed = timer.elapsed();

        EXPECT_TRUE(done);
        const QStringList texts = log.texts();
        ASSERT_EQ(texts.size(), 3) << texts.join(u'\n').toStdString();
        EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Could not decode saved tab session; clearing it: ")) &&
                    texts[0].endsWith(c.message))
            << texts[0].toStdString();
        EXPECT_EQ(texts[1],
                  QStringLiteral("Kept the damaged saved tab session as preferences.json.tabManager.session.corrupt."));
        EXPECT_EQ(texts[2], QStringLiteral("No restorable saved tab session was produced."));
        EXPECT_EQ(tabSourceIDs(state.tabManager()), QStringList{QStringLiteral("(empty)")});
        EXPECT_TRUE(fixture.sourceSessions->openings.empty());
        EXPECT_FALSE(fixture.preferences->contains(TabSession::sessionKey));
        QFile aside(fixture.preferences->filePath() + QStringLiteral(".tabManager.session.corrupt"));
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        EXPECT_TRUE(aside.readAll() == stored);
        // Turned down before any tab is built: a fraction of a second here,
        // where building and showing 20,000 tabs took minutes.
        EXPECT_LT(elapsed, 5000);
    }
}
