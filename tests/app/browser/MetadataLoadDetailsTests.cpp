#include "app/browser/MetadataLoadDetails.h"
#include "app/browser/MetadataLoadDetailsSheet.h"
#include "app/state/AppState.h"
#include "app/tabs/TabContext.h"
#include "tests/app/support/AppStateFixture.h"
#include "tests/app/support/TabFolderSession.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

MetadataLoadFailure metadataLoadFailure(const QString& name, kestrum::MediaEndpointReadError error)
{
    return MetadataLoadFailure{kestrum::CullableRef{kestrum::MediaEndpointID{QStringLiteral("test")}, name}, name,
                               std::move(error)};
}

// Records a failure for each item as a metadata load would.
void recordMetadataLoadFailures(TabContext& tab, const std::vector<kestrum::CullableRef>& refs)
{
    QHash<kestrum::CullableRef, kestrum::MediaEndpointReadError> failures;
    for (const kestrum::CullableRef& ref : refs)
        failures.insert(ref, kestrum::MediaEndpointReadError::unreadable());
    tab.applyMetadataLoadFailures(failures, QStringLiteral("Loading metadata"));
}

QStringList metadataTableColumn(const QTableWidget& table, int column)
{
    QStringList texts;
    for (int row = 0; row < table.rowCount(); ++row)
        texts << table.item(row, column)->text();
    return texts;
}

} // namespace

TEST(MetadataLoadDetails, SummaryCountsFailuresAndRowsKeepTheirOrderAndReasons)
{
    MetadataLoadIssue issue{QStringLiteral("Loading metadata"),
                            {metadataLoadFailure("b.jpg", kestrum::MediaEndpointReadError::notFound()),
                             metadataLoadFailure("a.jpg", kestrum::MediaEndpointReadError::permissionDenied()),
                             metadataLoadFailure("c.jpg", kestrum::MediaEndpointReadError::unsupported())}};
    EXPECT_EQ(MetadataLoadDetails::summary(issue), "Metadata could not be loaded for 3 items.");
    const std::vector<MetadataLoadDetails::Row> rows = MetadataLoadDetails::rows(issue);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].item, "b.jpg");
    EXPECT_EQ(rows[0].details, "The requested item is no longer available.");
    EXPECT_EQ(rows[1].item, "a.jpg");
    EXPECT_EQ(rows[1].details, "Vantrel does not have permission to read this item.");
    EXPECT_EQ(rows[2].details, "This source does not support the requested data.");
    EXPECT_EQ(rows[2].ref.rawValue, "c.jpg");

    issue.failures.erase(issue.failures.begin() + 1, issue.failures.end());
    EXPECT_EQ(MetadataLoadDetails::summary(issue), "Metadata could not be loaded for 1 item.");
}

TEST(MetadataLoadDetailsSheet, ShowsTheTabsIssueAndFollowsItsChanges)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    const std::shared_ptr<TabContext> tab = TabContext::create();

    MetadataLoadDetailsSheet empty(state, tab);
    EXPECT_EQ(empty.pages()->currentIndex(), 0);

    tab->setMetadataLoadIssue(MetadataLoadIssue{
        QStringLiteral("Loading metadata"),
        {metadataLoadFailure("IMG_0002.jpg", kestrum::MediaEndpointReadError::unreadable()),
         metadataLoadFailure("IMG_0001.jpg", kestrum::MediaEndpointReadError::endpointUnavailable(
                                                 kestrum::MediaEndpointDisconnectionReason::rootUnavailable()))}});
    QPointer<MetadataLoadDetailsSheet> sheet = MetadataLoadDetailsSheet::present(state, tab, nullptr);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->size(), QSize(620, 400));
    EXPECT_EQ(sheet->pages()->currentIndex(), 1);
    EXPECT_EQ(sheet->summaryLabel()->text(), "Metadata could not be loaded for 2 items.");
    EXPECT_EQ(metadataTableColumn(*sheet->table(), 0), (QStringList{"IMG_0002.jpg", "IMG_0001.jpg"}));
    EXPECT_EQ(metadataTableColumn(*sheet->table(), 1),
              (QStringList{"The requested data could not be read.",
                           "The source folder is no longer available. Reconnect it to continue working with this "
                           "session."}));
    EXPECT_EQ(sheet->table()->selectionMode(), QAbstractItemView::NoSelection);

    // Another issue only redraws.
    tab->setMetadataLoadIssue(
        MetadataLoadIssue{QStringLiteral("Loading metadata"),
                          {metadataLoadFailure("IMG_0003.jpg", kestrum::MediaEndpointReadError::notFound())}});
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->summaryLabel()->text(), "Metadata could not be loaded for 1 item.");
    EXPECT_EQ(metadataTableColumn(*sheet->table(), 0), QStringList{"IMG_0003.jpg"});

    // Escape closes it like "Done".
    QTest::keyClick(sheet, Qt::Key_Escape);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(sheet);

    // A cleared issue closes the sheet by itself.
    MetadataLoadDetailsSheet open(state, tab);
    open.show();
    tab->clearMetadataLoadIssue();
    EXPECT_FALSE(open.isVisible());
}

TEST(MetadataLoadDetailsSheet, RetryReadsTheFailedItemsAgain)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    TabFolderSession folder({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    folder.install();
    const std::shared_ptr<TabContext>& tab = folder.tab;
    recordMetadataLoadFailures(*tab, {folder.ref("a"), folder.ref("b"), folder.ref("c")});

    // One file is gone: it fails again, the others load.
    ASSERT_TRUE(QFile::remove(folder.folder.filePath(QStringLiteral("b.jpg"))));
    MetadataLoadDetailsSheet sheet(state, tab);
    sheet.show();
    QTest::mouseClick(sheet.retryButton(), Qt::LeftButton);
    EXPECT_TRUE(sheet.isRetrying());
    EXPECT_FALSE(sheet.retryButton()->isEnabled());
    EXPECT_TRUE(sheet.doneButton()->isEnabled());
    ASSERT_TRUE(tab->hydrationProgress());
    EXPECT_EQ(tab->hydrationProgress()->title, "Loading metadata");
    EXPECT_EQ(tab->hydrationProgress()->total, 3);

    ASSERT_TRUE(waitFor([&] { return !sheet.isRetrying(); }));
    ASSERT_TRUE(tab->metadataLoadIssue());
    EXPECT_EQ(tab->metadataLoadIssue()->context, "Loading metadata");
    ASSERT_EQ(tab->metadataLoadIssue()->failures.size(), 1u);
    EXPECT_EQ(tab->metadataLoadIssue()->failures[0].ref, folder.ref("b"));
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(sheet.summaryLabel()->text(), "Metadata could not be loaded for 1 item.");
    EXPECT_TRUE(sheet.retryButton()->isEnabled());
    EXPECT_FALSE(tab->hydrationProgress());
    // The tab was re-projected with the refreshed items.
    ASSERT_FALSE(fixture.sourceSessions->calls.empty());
    EXPECT_EQ(fixture.sourceSessions->calls.back().tab, tab);

    // Once every item loads, the issue clears and the sheet closes itself.
    recordMetadataLoadFailures(*tab, {folder.ref("a"), folder.ref("c")});
    QTest::mouseClick(sheet.retryButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !sheet.isRetrying(); }));
    EXPECT_FALSE(tab->metadataLoadIssue());
    EXPECT_FALSE(sheet.isVisible());
}
