#include "app/culling/ApplePhotosRAWDeletionSheet.h"
#include "app/culling/ApplePhotosRAWDeletionViewModel.h"

#include "app/culling/ApplePhotosRAWDeletionPresenter.h"
#include "app/shell/PresentationSheet.h"
#include "app/shell/WorkspaceView.h"
#include "app/state/AppState.h"
#include "app/tabs/TabContext.h"
#include "tests/app/shell/WorkspaceTestSupport.h"
#include "tests/app/support/AppStateFixture.h"
#include "tests/app/support/RawPairLibraryTab.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <future>

using vantrel::ApplePhotosRAWDeletionCoordinator;
using vantrel::ApplePhotosRAWDeletionSheet;
using vantrel::ApplePhotosRAWDeletionViewModel;
using vantrel::ApplePhotosReplacementError;
using vantrel::test::waitFor;

namespace {

// A conversion sheet over items of a photo library tab, shown offscreen;
// of the targets, those named in `eligible` hold a RAW+JPEG pair.
struct ConversionSheetHarness {
    ConversionSheetHarness(const QStringList& eligible, const QStringList& skipped) : library(eligible + skipped)
    {
        for (const QString& identifier : skipped) {
            vantrel::PhotosAsset jpegOnly = vantrel::test::rawPair(identifier);
            jpegOnly.resources = {vantrel::PhotosAssetResourceType::photo};
            library.library->addAsset(jpegOnly);
        }
        vantrel::ApplePhotosRAWDeletionPresentation presentation{QUuid::createUuid(),
                                                                 library.snapshots(eligible + skipped), library.tab};
        sheet = std::make_unique<ApplePhotosRAWDeletionSheet>(presentation, library.library,
                                                              [this] { return library.context(); });
        sheet->show();
    }

    QString text(const QString& name) const
    {
        auto* label = sheet->findChild<QLabel*>(name);
        return label ? label->text() : QStringLiteral("<absent>");
    }
    QPushButton* button(const char* name) const { return sheet->findChild<QPushButton*>(QString::fromLatin1(name)); }
    QStringList details() const
    {
        QStringList lines;
        for (int index = 0; sheet->findChild<QLabel*>(QStringLiteral("detail%1").arg(index)); ++index)
            lines.append(text(QStringLiteral("detail%1").arg(index)));
        return lines;
    }

    // Presses Convert and waits for the run to end.
    void convert()
    {
        ASSERT_TRUE(button("convertButton"));
        QTest::mouseClick(button("convertButton"), Qt::LeftButton);
        ASSERT_TRUE(
            waitFor([this] { return sheet->viewModel().phase() == ApplePhotosRAWDeletionViewModel::Phase::done; }));
    }

    vantrel::test::RawPairLibraryTab library;
    std::unique_ptr<ApplePhotosRAWDeletionSheet> sheet;
};

} // namespace

TEST(ApplePhotosRAWDeletionSheet, ConfirmFaceCountsEligibleAndSkippedItems)
{
    struct Case {
        int eligible;
        int skipped;
        QString title;
        QString eligibleValue;
        QString skippedValue;
        bool convertEnabled;
    };
    const Case cases[] = {
        {1, 0, "Convert 1 Item to JPEG-only", "1 item", "<absent>", true},
        {3, 2, "Convert 3 Items to JPEG-only", "3 items", "2 items", true},
        {0, 1, "Convert 0 Items to JPEG-only", "0 items", "1 item", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        QStringList eligible, skipped;
        for (int index = 0; index < c.eligible; ++index)
            eligible.append(QStringLiteral("E%1").arg(index));
        for (int index = 0; index < c.skipped; ++index)
            skipped.append(QStringLiteral("S%1").arg(index));
        ConversionSheetHarness harness(eligible, skipped);
        EXPECT_EQ(harness.text("title"), c.title);
        EXPECT_EQ(harness.text("eligibleValue"), c.eligibleValue);
        EXPECT_EQ(harness.text("skippedValue"), c.skippedValue);
        EXPECT_EQ(harness.text("note"), "Each item is replaced with a new JPEG-only copy. The original RAW+JPEG is "
                                        "moved to Recently Deleted.");
        ASSERT_TRUE(harness.button("convertButton"));
        EXPECT_EQ(harness.button("convertButton")->isEnabled(), c.convertEnabled);
        EXPECT_EQ(harness.sheet->width(), 420);
    }
}

TEST(ApplePhotosRAWDeletionSheet, DoneFaceSummarisesTheOutcome)
{
    using Kind = ApplePhotosReplacementError::Kind;
    struct Case {
        const char* name;
        QStringList eligible;
        QStringList failing;
        bool refuses;
        QString title;
        QString failedValue;
        QStringList details;
    };
    const Case cases[] = {
        {"one converted", {"A"}, {}, false, "Converted 1 Item", "<absent>", {}},
        {"two converted", {"A", "B"}, {}, false, "Converted 2 Items", "<absent>", {}},
        {"with errors",
         {"A", "B"},
         {"B"},
         false,
         "Converted with Errors",
         "1 item",
         {"IMG_B: Failed to export the Non-RAW image: gone"}},
        {"failed",
         {"A"},
         {"A"},
         false,
         "Conversion Failed",
         "1 item",
         {"IMG_A: Failed to export the Non-RAW image: gone"}},
        {"refused",
         {"A", "B"},
         {"B"},
         true,
         "Conversion Cancelled",
         "1 item",
         {"Cancelled at the system delete confirmation. No items were modified.",
          "IMG_B: Failed to export the Non-RAW image: gone"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConversionSheetHarness harness(c.eligible, {"S"});
        for (const QString& identifier : c.failing)
            harness.library.library->setStagingFailure(identifier,
                                                       ApplePhotosReplacementError(Kind::exportFailed, "gone"));
        harness.library.library->setUserRefusesConfirmation(c.refuses);
        harness.convert();
        EXPECT_EQ(harness.text("title"), c.title);
        EXPECT_EQ(harness.text("failedValue"), c.failedValue);
        EXPECT_EQ(harness.text("skippedValue"), "1 item");
        EXPECT_EQ(harness.details(), c.details);
        EXPECT_EQ(harness.text("detailsHeading"), c.details.isEmpty() ? "<absent>" : "Details");
        ASSERT_TRUE(harness.button("doneButton"));
        QTest::mouseClick(harness.button("doneButton"), Qt::LeftButton);
        EXPECT_FALSE(harness.sheet->isVisible());
    }
}

TEST(ApplePhotosRAWDeletionSheet, RunningFaceShowsProgressAndCannotBeClosed)
{
    ConversionSheetHarness harness({"A", "B"}, {});
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    harness.library.library->setDuringChange([released] { released.wait(); });
    QTest::mouseClick(harness.button("convertButton"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return harness.text("currentValue") == "Awaiting system confirmation…"; }));
    EXPECT_EQ(harness.text("title"), "Converting…");
    EXPECT_EQ(harness.text("progressValue"), "2 of 2");
    auto* bar = harness.sheet->findChild<QProgressBar*>(QStringLiteral("progressBar"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->value(), bar->maximum());
    ASSERT_TRUE(harness.button("runningButton"));
    EXPECT_FALSE(harness.button("runningButton")->isEnabled());
    QTest::keyClick(harness.sheet.get(), Qt::Key_Escape);
    EXPECT_TRUE(harness.sheet->isVisible());
    release.set_value();
    ASSERT_TRUE(waitFor([&] { return harness.text("title") == "Converted 2 Items"; }));
}

TEST(ApplePhotosRAWDeletionSheet, WorkspaceShowsTheSheetForARequestAndCancelClearsIt)
{
    vantrel::test::AppStateFixture fixture;
    vantrel::test::RawPairLibraryTab library({"A", "B"});
    fixture.state().setPhotosLibrary(library.library);
    vantrel::test::RecordingWindowOpener windows;
    vantrel::WorkspaceView view(fixture.state());
    view.setWindowOpener(&windows);
    view.show();

    vantrel::AppPresentationState& requests = fixture.state().presentationState();
    ASSERT_TRUE(
        vantrel::presentApplePhotosRAWDeletion(library.snapshots({"A", "B"}), library.tab, requests, *library.library));
    auto* sheet = qobject_cast<ApplePhotosRAWDeletionSheet*>(view.applePhotosRAWDeletionSheet()->dialog());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    auto* title = sheet->findChild<QLabel*>(QStringLiteral("title"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "Convert 2 Items to JPEG-only");

    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(requests.applePhotosRAWDeletionPresentation().has_value());
}
