#include "Kestrum/core/Preferences.h"
#include "Kestrum/model/MediaEndpointDisconnectionReason.h"
#include "app/browser/BrowserNoticeBanner.h"
#include "app/browser/GridToastView.h"
#include "app/browser/MediaBrowserView.h"
#include "app/state/AppState.h"
#include "app/tabs/MetadataLoadIssue.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "tests/app/support/AppStateFixture.h"
#include "tests/app/support/FolderTab.h"

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace vantrel;

namespace {

MetadataLoadIssue issueWith(const std::vector<kestrum::CullableRef>& refs)
{
    MetadataLoadIssue issue{QStringLiteral("Loading metadata"), {}};
    for (const kestrum::CullableRef& ref : refs)
        issue.failures.push_back({ref, ref.rawValue, kestrum::MediaEndpointReadError::unreadable()});
    return issue;
}

kestrum::CullableRef testRef(const char* name)
{
    return kestrum::CullableRef{kestrum::MediaEndpointID{QStringLiteral("test")}, QString::fromUtf8(name)};
}

} // namespace

TEST(BrowserNoticeBanner, TheMetadataIssueWinsAndErrorsOrDisconnectionHideEveryNotice)
{
    struct Case {
        const char* name;
        bool issue;
        bool readFailure;
        bool error;
        bool disconnected;
        BrowserNoticeKind expected;
    };
    const Case cases[] = {
        {"nothing", false, false, false, false, BrowserNoticeKind::none},
        {"read failure", false, true, false, false, BrowserNoticeKind::readFailure},
        {"metadata issue", true, false, false, false, BrowserNoticeKind::metadataLoadIssue},
        {"both: the metadata issue wins", true, true, false, false, BrowserNoticeKind::metadataLoadIssue},
        {"load error hides them", true, true, true, false, BrowserNoticeKind::none},
        {"disconnection hides them", true, true, false, true, BrowserNoticeKind::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<TabContext> tab = TabContext::create();
        if (c.issue)
            tab->setMetadataLoadIssue(issueWith({testRef("a"), testRef("b"), testRef("c")}));
        if (c.readFailure)
            tab->setReadFailureMessage(QStringLiteral("The card could not be read."));
        if (c.error)
            tab->setErrorMessage(QStringLiteral("Gone"));
        if (c.disconnected)
            tab->setConnectionState(kestrum::MediaEndpointConnectionState::disconnected(
                kestrum::MediaEndpointDisconnectionReason::rootUnavailable()));
        EXPECT_EQ(browserNoticeKind(*tab), c.expected);
    }
}

namespace {

struct NoticeFixture : ::testing::Test {
    AppState& state() { return fixture.state(); }
    test::AppStateFixture fixture;
};

} // namespace

TEST_F(NoticeFixture, BannerButtonsDismissRevealAndRetry)
{
    const std::shared_ptr<TabContext> tab = TabContext::create();
    MediaBrowserView view(state(), tab);
    view.resize(800, 600);
    view.show();
    BrowserNoticeBanner& banner = *view.noticeBanner();
    EXPECT_FALSE(banner.isVisible());

    tab->setReadFailureMessage(QStringLiteral("The card could not be read."));
    tab->setMetadataLoadIssue(issueWith({testRef("a")}));
    ASSERT_TRUE(banner.isVisible());
    EXPECT_EQ(banner.kind(), BrowserNoticeKind::metadataLoadIssue);
    EXPECT_EQ(banner.message(), "Metadata could not be loaded for 1 item.");
    EXPECT_TRUE(banner.detailsButton()->isVisible());
    EXPECT_EQ(banner.dismissButton()->accessibleName(), "Dismiss");
    EXPECT_LE(banner.geometry().top(), 8 + 1);

    // Any detail loading of the tab disables the metadata retry.
    tab->setHydrationProgress(HydrationProgress{QStringLiteral("Loading XMP metadata"), 1, 9});
    EXPECT_FALSE(banner.retryButton()->isEnabled());
    tab->setHydrationProgress(std::nullopt);
    EXPECT_TRUE(banner.retryButton()->isEnabled());

    // Dismissing the metadata issue reveals the read failure.
    banner.dismissButton()->click();
    EXPECT_FALSE(tab->metadataLoadIssue());
    EXPECT_EQ(banner.kind(), BrowserNoticeKind::readFailure);
    EXPECT_EQ(banner.message(), "The card could not be read.");
    EXPECT_FALSE(banner.detailsButton()->isVisible());
    // Its retry reloads the tab, ignoring any running detail load.
    tab->setHydrationProgress(HydrationProgress{QStringLiteral("Loading metadata"), 1, 9});
    EXPECT_TRUE(banner.retryButton()->isEnabled());
    banner.retryButton()->click();
    ASSERT_EQ(fixture.sourceSessions->reloads.size(), 1u);
    EXPECT_EQ(fixture.sourceSessions->reloads[0].tab, tab);
    banner.dismissButton()->click();
    EXPECT_FALSE(tab->readFailureMessage());
    EXPECT_FALSE(banner.isVisible());
}

TEST_F(NoticeFixture, DetailsSheetOpensFromTheBannerAndClosesWhenTheIssueGoes)
{
    const std::shared_ptr<TabContext> tab = TabContext::create();
    MediaBrowserView view(state(), tab);
    view.show();
    tab->setMetadataLoadIssue(issueWith({testRef("a")}));
    view.noticeBanner()->detailsButton()->click();
    EXPECT_FALSE(view.isMetadataLoadDetailsPresented()) << "no sheet to show";

    QPointer<QDialog> sheet;
    view.setMetadataLoadDetailsSheetFactory(
        [&](AppState&, const std::shared_ptr<TabContext>& shownTab, QWidget* parent) {
            EXPECT_EQ(shownTab, tab);
            sheet = new QDialog(parent);
            return sheet.data();
        });
    tab->setMetadataLoadIssue(issueWith({testRef("a"), testRef("b")}));
    view.noticeBanner()->detailsButton()->click();
    EXPECT_TRUE(view.isMetadataLoadDetailsPresented());
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());

    // A smaller issue keeps it open; no issue closes it.
    tab->setMetadataLoadIssue(issueWith({testRef("a")}));
    EXPECT_TRUE(sheet->isVisible());
    tab->clearMetadataLoadIssue();
    EXPECT_FALSE(view.isMetadataLoadDetailsPresented());
    EXPECT_TRUE(!sheet || !sheet->isVisible());

    // The sheet's own closing lowers the flag.
    tab->setMetadataLoadIssue(issueWith({testRef("a")}));
    view.noticeBanner()->detailsButton()->click();
    ASSERT_TRUE(sheet);
    sheet->reject();
    EXPECT_FALSE(view.isMetadataLoadDetailsPresented());
}

// The retry re-reads the failed items of a real folder: those that read now
// leave the issue, the one whose file is gone stays.
TEST_F(NoticeFixture, MetadataRetryKeepsOnlyTheItemsThatFailAgain)
{
    test::FolderTab folder({"a.jpg", "b.jpg", "c.jpg"});
    const std::shared_ptr<TabContext> tab = folder.tab;
    tab->setMetadataLoadIssue(issueWith({folder.ref("a.jpg"), folder.ref("b.jpg"), folder.ref("c.jpg")}));
    ASSERT_TRUE(QFile::remove(folder.folder.filePath(QStringLiteral("c.jpg"))));
    MediaBrowserView view(state(), tab);

    view.noticeBanner()->retryButton()->click();
    ASSERT_TRUE(tab->hydrationProgress());
    EXPECT_EQ(*tab->hydrationProgress(), (HydrationProgress{QStringLiteral("Loading metadata"), 0, 3}));
    EXPECT_FALSE(view.noticeBanner()->retryButton()->isEnabled()) << "a second retry cannot start";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tab->hydrationProgress(); }, 15000));
    ASSERT_TRUE(tab->metadataLoadIssue());
    ASSERT_EQ(tab->metadataLoadIssue()->failures.size(), 1u);
    EXPECT_EQ(tab->metadataLoadIssue()->failures[0].ref, folder.ref("c.jpg"));
    EXPECT_EQ(tab->metadataLoadIssue()->context, "Loading metadata");
    EXPECT_EQ(view.noticeBanner()->message(), "Metadata could not be loaded for 1 item.");
    EXPECT_EQ(fixture.sourceSessions->calls.size(), 1u) << "the tab is projected again";

    // Without failures left to read, nothing happens.
    tab->clearMetadataLoadIssue();
    bool done = false;
    state().retryFailedMetadata(tab, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_FALSE(tab->hydrationProgress());
}

TEST_F(NoticeFixture, MetadataRetryClearsTheIssueWhenEveryItemReads)
{
    test::FolderTab folder({"a.jpg", "b.jpg"});
    folder.tab->setMetadataLoadIssue(issueWith({folder.ref("a.jpg"), folder.ref("b.jpg"), folder.ref("a.jpg")}));
    bool done = false;
    state().retryFailedMetadata(folder.tab, [&] { done = true; });
    EXPECT_EQ(folder.tab->hydrationProgress()->total, 2) << "each item once";
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 15000));
    EXPECT_FALSE(folder.tab->metadataLoadIssue());
    EXPECT_FALSE(folder.tab->hydrationProgress());
    // The tab is projected again (and its statistics read) once the retry is done.
    ASSERT_FALSE(fixture.sourceSessions->calls.empty());
    EXPECT_EQ(fixture.sourceSessions->calls.back().tab, folder.tab);
}

TEST_F(NoticeFixture, DeviceMetadataNoticeStoresDontShowAgain)
{
    const std::shared_ptr<TabContext> tab = TabContext::create();
    MediaBrowserView view(state(), tab);
    view.show();
    EXPECT_FALSE(view.deviceMetadataNotice());
    tab->setIsCameraAccessNoticePresented(true);
    QMessageBox* notice = view.deviceMetadataNotice();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(),
              "Metadata edits are saved only in Vantrel’s database, not on this device.\n\nTo rename files, move "
              "files, or write XMP metadata directly, connect the memory card using a card reader. Select the card "
              "in the Volumes section of the sidebar. The card must be writable.");
    ASSERT_NE(notice->checkBox(), nullptr);
    EXPECT_EQ(notice->checkBox()->text(), "Don’t Show Again");
    EXPECT_FALSE(notice->checkBox()->isChecked());
    ASSERT_EQ(notice->buttons().size(), 1);
    EXPECT_EQ(notice->buttons().front()->text(), "OK");

    notice->checkBox()->setChecked(true);
    notice->buttons().front()->click();
    EXPECT_FALSE(tab->isCameraAccessNoticePresented());
    EXPECT_TRUE(fixture.preferences->boolValue(QStringLiteral("camera.suppressAccessNotice"), false));
    EXPECT_TRUE(view.suppressCameraAccessNotice());
}

TEST_F(NoticeFixture, ToastSlidesInReplacesAndSlidesOut)
{
    const std::shared_ptr<TabContext> tab = TabContext::create();
    MediaBrowserView view(state(), tab);
    view.resize(800, 600);
    view.show();
    GridToastView& toast = *view.gridToastView();
    EXPECT_FALSE(toast.isVisible());

    tab->setGridToast(GridToast{QUuid::createUuid(), QStringLiteral("“a.jpg” stayed: Permission denied")});
    EXPECT_TRUE(toast.isVisible());
    EXPECT_TRUE(toast.isAnimating());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !toast.isAnimating(); }, 2000));
    EXPECT_EQ(toast.presence(), 1.0);
    EXPECT_EQ(toast.shownMessage(), "“a.jpg” stayed: Permission denied");
    EXPECT_LE(std::abs(toast.geometry().center().x() - view.rect().center().x()), 1) << "centred";
    EXPECT_LT(toast.geometry().bottom(), view.height());
    EXPECT_TRUE(toast.testAttribute(Qt::WA_TransparentForMouseEvents));

    // A new toast enters anew; clearing slides the last one out.
    tab->setGridToast(GridToast{QUuid::createUuid(), QStringLiteral("2 items stayed")});
    EXPECT_TRUE(toast.isAnimating());
    EXPECT_LT(toast.presence(), 1.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !toast.isAnimating(); }, 2000));
    tab->setGridToast(std::nullopt);
    EXPECT_TRUE(toast.isVisible());
    EXPECT_EQ(toast.shownMessage(), "2 items stayed");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !toast.isVisible(); }, 2000));
    EXPECT_EQ(toast.presence(), 0.0);
}
