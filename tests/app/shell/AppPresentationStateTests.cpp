#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "Kestrum/model/ScopedURL.h"
#include "Kestrum/session/MediaSession.h"
#include "app/fullview/FullViewScope.h"
#include "app/shell/AppPresentationState.h"
#include "app/sidebar/SourceSidebarState.h"
#include "app/state/AppState.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "tests/app/support/AppStateFixture.h"

#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::test::AppStateFixture;

TEST(AppPresentationState, FlagsAndTargetsNotifyOnlyOnChange)
{
    AppPresentationState requests;
    QSignalSpy ingest(&requests, &AppPresentationState::isShowingIngestChanged);
    QSignalSpy destination(&requests, &AppPresentationState::requestedSettingsDestinationChanged);
    QSignalSpy errors(&requests, &AppPresentationState::gridOperationErrorMessageChanged);

    requests.setIsShowingIngest(true);
    requests.setIsShowingIngest(true);
    EXPECT_EQ(ingest.count(), 1);
    requests.setRequestedSettingsDestination(SettingsDestination::keyboardShortcuts);
    requests.setRequestedSettingsDestination(SettingsDestination::keyboardShortcuts);
    requests.setRequestedSettingsDestination(std::nullopt);
    EXPECT_EQ(destination.count(), 2);
    requests.setGridOperationErrorMessage(QStringLiteral("a"));
    requests.setGridOperationErrorMessage(QStringLiteral("a"));
    requests.setGridOperationErrorMessage(QStringLiteral("b"));
    EXPECT_EQ(errors.count(), 2);
}

TEST(AppPresentationState, RequestValuesNotifyOnEveryWrite)
{
    AppPresentationState requests;
    QSignalSpy alerts(&requests, &AppPresentationState::selectionFileAlertChanged);
    QSignalSpy renames(&requests, &AppPresentationState::renamePresentationChanged);
    QSignalSpy finds(&requests, &AppPresentationState::iptcFindReplacePresentationChanged);

    const SelectionFileAlert alert{QUuid::createUuid(), QStringLiteral("Saved"), QStringLiteral("3 items")};
    requests.setSelectionFileAlert(alert);
    requests.setSelectionFileAlert(alert);
    EXPECT_EQ(alerts.count(), 2);

    // A new rename request replaces the pending one.
    requests.setRenamePresentation(RenamePresentation{QUuid::createUuid(), {}, nullptr, {}});
    const QUuid second = QUuid::createUuid();
    requests.setRenamePresentation(RenamePresentation{second, {}, nullptr, {}});
    EXPECT_EQ(renames.count(), 2);
    EXPECT_EQ(requests.renamePresentation()->id, second);

    requests.setIPTCFindReplacePresentation(std::nullopt);
    requests.setIPTCFindReplacePresentation(std::nullopt);
    EXPECT_EQ(finds.count(), 2);
}

TEST(AppPresentationState, IngestBannerTimerClearsOnlyItsOwnNotice)
{
    AppPresentationState requests;
    const QUuid first = QUuid::createUuid();
    requests.setIngestCompletionNotice(IngestCompletionNotice{first, QStringLiteral("12 items imported")});
    const QUuid second = QUuid::createUuid();
    requests.setIngestCompletionNotice(IngestCompletionNotice{second, QStringLiteral("3 items imported")});
    requests.clearIngestCompletionNotice(first);
    ASSERT_TRUE(requests.ingestCompletionNotice());
    EXPECT_EQ(requests.ingestCompletionNotice()->id, second);
    requests.clearIngestCompletionNotice(second);
    EXPECT_FALSE(requests.ingestCompletionNotice());
}

namespace {

// A folder tab with one JPEG, loaded and current.
struct FindReplaceTab {
    explicit FindReplaceTab(AppState& state, bool withImage = true) : tab(state.tabManager().currentTab())
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::gray);
        if (withImage)
            image.save(folder.filePath(QStringLiteral("one.jpg")));
        auto root = std::make_shared<const kestrum::ScopedURL>(QUrl::fromLocalFile(folder.path()), std::nullopt, false,
                                                               std::nullopt, kestrum::ScopedURL::AccessMode::direct);
        auto endpoint = std::make_shared<kestrum::FilesystemEndpoint>(kestrum::FilesystemEndpoint::Roots{root}, false);
        MediaSourceSelection selection{QStringLiteral("filesystem:%1:recursive=false").arg(folder.path()),
                                       QStringLiteral("f"), folder.path(),
                                       MediaSourceSelection::Filesystem{root->url(), root, false}};
        session = kestrum::MediaSession::create(endpoint);
        tab->setSourceContext(MediaSourceRuntimeContext{selection, endpoint, session});
        tab->setMediaSession(session);
        items = session->loadCullables();
    }

    test::TempFolder folder;
    std::shared_ptr<TabContext> tab;
    std::shared_ptr<kestrum::MediaSession> session;
    std::vector<kestrum::SessionCullable> items;
};

} // namespace

TEST(AppPresentationState, FindAndReplaceIsRaisedOnlyWhenEveryConditionHolds)
{
    struct Case {
        const char* name;
        std::function<void(AppStateFixture&, FindReplaceTab&)> obstruct;
    };
    const Case cases[] = {
        {"nothing in the way", [](AppStateFixture&, FindReplaceTab&) {}},
        {"another tab is current", [](AppStateFixture& f, FindReplaceTab&) { f.state().tabManager().addTab(); }},
        {"no session", [](AppStateFixture&, FindReplaceTab& t) { t.tab->setMediaSession(nullptr); }},
        {"no source", [](AppStateFixture&, FindReplaceTab& t) { t.tab->setSourceContext(std::nullopt); }},
        {"renaming", [](AppStateFixture&, FindReplaceTab& t) { t.tab->setIsRenaming(true); }},
        {"loading", [](AppStateFixture&, FindReplaceTab& t) { t.tab->setIsLoading(true); }},
        {"sidebar transfer",
         [](AppStateFixture& f, FindReplaceTab&) {
             f.state().sourceSidebarState().setIsPerformingMediaTransfer(true);
         }},
        {"full view shown", [](AppStateFixture& f, FindReplaceTab&) { f.fullView->setPresented(true); }},
        {"rename pending",
         [](AppStateFixture& f, FindReplaceTab& t) {
             f.state().presentationState().setRenamePresentation(
                 RenamePresentation{QUuid::createUuid(), {}, t.tab, {}});
         }},
        {"date range pending",
         [](AppStateFixture& f, FindReplaceTab& t) {
             f.state().presentationState().setDateRangeSelectionPresentation(
                 AppPresentationState::DateRangeSelectionPresentation{QUuid::createUuid(), t.tab});
         }},
        {"RAW deletion pending",
         [](AppStateFixture& f, FindReplaceTab& t) {
             f.state().presentationState().setApplePhotosRAWDeletionPresentation(
                 ApplePhotosRAWDeletionPresentation{QUuid::createUuid(), {}, t.tab});
         }},
        {"find and replace pending",
         [](AppStateFixture& f, FindReplaceTab& t) {
             f.state().presentationState().setIPTCFindReplacePresentation(
                 IPTCFindReplacePresentation{QUuid::createUuid(), t.tab, {}});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateFixture fixture;
        AppState& state = fixture.state();
        FindReplaceTab folder(state);
        ASSERT_EQ(folder.items.size(), 1u);
        c.obstruct(fixture, folder);
        const bool free = std::string(c.name) == "nothing in the way";
        EXPECT_EQ(state.canPresentIPTCFindReplace(folder.tab), free);

        const auto before = state.presentationState().iptcFindReplacePresentation();
        state.presentIPTCFindReplace(folder.items, folder.tab);
        const auto& after = state.presentationState().iptcFindReplacePresentation();
        if (free) {
            ASSERT_TRUE(after);
            EXPECT_EQ(after->tab, folder.tab);
            EXPECT_EQ(after->selectedSnapshots.size(), 1u);
        } else {
            EXPECT_EQ(after.has_value(), before.has_value());
            if (before) {
                EXPECT_EQ(after->id, before->id);
            }
        }
    }
}

TEST(AppPresentationState, FindAndReplaceNeedsATabWithItems)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    EXPECT_FALSE(state.canPresentIPTCFindReplace(nullptr));
    // An empty folder counts no items.
    FindReplaceTab folder(state, false);
    EXPECT_FALSE(state.canPresentIPTCFindReplace(folder.tab));
}
