#include "app/browser/AutoStackPopover.h"
#include "app/browser/BrowserStore.h"
#include "app/grid/MediaGridCollectionCoordinator.h"
#include "app/grid/MediaGridThumbnailCache.h"
#include "app/state/AppState.h"
#include "app/state/XMPWritePolicyPreferences.h"
#include "app/tabs/TabContext.h"
#include "tests/app/support/AppStateFixture.h"
#include "tests/app/support/FolderRuntimeContext.h"
#include "tests/app/support/TabFolderSession.h"

#include "Kestrum/session/MediaSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

QString autoStackExifToolPath()
{
    return QStandardPaths::findExecutable(QStringLiteral("exiftool"));
}

QString runAutoStackExifTool(const QStringList& arguments)
{
    QProcess process;
    process.start(autoStackExifToolPath(), arguments);
    EXPECT_TRUE(process.waitForFinished(30000));
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// A folder of JPEG files whose capture times ExifTool stamped, shown in a
// tab through a live session (files listed, details not read yet).
struct AutoStackFolderTab {
    // File stem and "yyyy:MM:dd HH:mm:ss" capture time.
    explicit AutoStackFolderTab(const std::vector<std::pair<QString, QString>>& files)
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::gray);
        for (const auto& [name, time] : files) {
            const QString path = folder.filePath(name + QStringLiteral(".jpg"));
            EXPECT_TRUE(image.save(path, "JPEG"));
            runAutoStackExifTool({QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                                  QStringLiteral("-DateTimeOriginal=") + time, path});
        }
        const FolderRuntime runtime = folderRuntime(folder.path());
        session = runtime.session;
        tab->setSourceSelection(runtime.selection);
        tab->setSourceContext(runtime.context());
        tab->setMediaSession(session);
        const auto items = session->loadCullables();
        tab->replaceSourceSnapshots(items, session->project(tab->cullableQuery()).items, {}, std::nullopt);
    }

    QSet<QString> rawRefs(const QStringList& names) const
    {
        QSet<QString> refs;
        for (const auto& item : session->cullables()) {
            if (names.contains(item.cullable.baseName.value_or(QString())))
                refs.insert(item.cullable.ref.rawValue);
        }
        return refs;
    }

    QTemporaryDir folder;
    std::shared_ptr<TabContext> tab = TabContext::create();
    std::shared_ptr<kestrum::MediaSession> session;
};

const std::vector<std::pair<QString, QString>> autoStackBurstFiles{{"a", "2024:05:01 10:00:00"},
                                                                   {"b", "2024:05:01 10:00:01"},
                                                                   {"c", "2024:05:01 10:00:02"},
                                                                   {"d", "2024:05:01 10:04:00"}};

bool autoStackPreviewSettled(const AutoStackPopover& popover)
{
    return !popover.model().isPreviewing;
}

QSet<QString> autoStackMarkedRawRefs(const TabContext& tab)
{
    QSet<QString> marked;
    for (const auto& cell : tab.browserStore().snapshot()->presentations()) {
        if (cell.isAutoStackPreview)
            marked.insert(cell.snapshot.cullable.ref.rawValue);
    }
    return marked;
}

void sortAutoStackTabBy(TabContext& tab, kestrum::SortKey key)
{
    tab.modifyCullableQuery([key](kestrum::CullableQuery& query) { query.sort.key = key; });
}

} // namespace

TEST(AutoStackPopover, PreviewsWithTheTabsSettingsAndFollowsTheirChanges)
{
    if (autoStackExifToolPath().isEmpty())
        GTEST_SKIP() << "exiftool is not installed";
    AppStateFixture fixture;
    AutoStackFolderTab folder(autoStackBurstFiles);
    int dismissed = 0;
    AutoStackPopover popover(fixture.state(), folder.tab, AutoStackMode::global(), [&] { ++dismissed; });
    popover.show();
    EXPECT_EQ(popover.titleLabel()->text(), "Auto Stack Photos");
    EXPECT_FALSE(popover.sortNotice()->isVisibleTo(&popover));
    EXPECT_FALSE(popover.selectionNotice()->isVisibleTo(&popover));

    // Details are read first, then a 2-second gap groups the burst.
    ASSERT_TRUE(waitFor([&] { return autoStackPreviewSettled(popover) && !popover.model().proposal.isEmpty(); }));
    EXPECT_EQ(popover.previewFirstLine()->text(), "Will create 1 stack");
    EXPECT_EQ(popover.previewSecondLine()->text(), "Grouping 3 photos");
    EXPECT_TRUE(popover.createButton()->isEnabled());
    const QSet<QString> burst = folder.rawRefs({"a", "b", "c"});
    EXPECT_EQ(folder.tab->autoStackPreviewRefs(), burst);
    EXPECT_EQ(autoStackMarkedRawRefs(*folder.tab), burst);

    // A wider gap takes the fourth photo in; the setting lives on the tab.
    popover.timeGapPicker()->setCurrentIndex(popover.timeGapPicker()->findText("5 minutes"));
    emit popover.timeGapPicker()->activated(popover.timeGapPicker()->currentIndex());
    EXPECT_EQ(folder.tab->autoStackTimeGap(), 300);
    ASSERT_TRUE(waitFor([&] { return autoStackPreviewSettled(popover) && popover.model().proposal.itemCount() == 4; }));
    EXPECT_EQ(folder.tab->autoStackPreviewRefs().size(), 4);

    // A minimum above the group's size leaves nothing to create.
    popover.minimumSizeStepper()->setValue(5);
    EXPECT_EQ(folder.tab->autoStackMinimumSize(), 5);
    EXPECT_EQ(popover.minimumSizeLabel()->text(), "5 photos");
    EXPECT_EQ(popover.minimumSizeCaption()->text(), "Only create stacks with at least 5 photos");
    ASSERT_TRUE(waitFor([&] { return autoStackPreviewSettled(popover); }));
    EXPECT_EQ(popover.previewFirstLine()->text(), "No stacks will be created with current settings");
    EXPECT_FALSE(popover.createButton()->isEnabled());
    EXPECT_TRUE(folder.tab->autoStackPreviewRefs().isEmpty());
    // The stepper stays within 2 to 10.
    popover.minimumSizeStepper()->setValue(11);
    EXPECT_EQ(folder.tab->autoStackMinimumSize(), 10);
    popover.minimumSizeStepper()->setValue(1);
    EXPECT_EQ(folder.tab->autoStackMinimumSize(), 2);
    ASSERT_TRUE(waitFor([&] { return autoStackPreviewSettled(popover) && popover.model().proposal.itemCount() == 4; }));

    // Sorted by file name nothing is proposed and the marks go.
    sortAutoStackTabBy(*folder.tab, kestrum::SortKey::fileName);
    EXPECT_TRUE(popover.sortNotice()->isVisibleTo(&popover));
    EXPECT_EQ(popover.previewFirstLine()->text(), "No stacks will be created with current settings");
    EXPECT_FALSE(popover.createButton()->isEnabled());
    EXPECT_TRUE(folder.tab->autoStackPreviewRefs().isEmpty());
    sortAutoStackTabBy(*folder.tab, kestrum::SortKey::captureDate);
    EXPECT_FALSE(popover.sortNotice()->isVisibleTo(&popover));
    ASSERT_TRUE(waitFor([&] { return autoStackPreviewSettled(popover) && popover.model().proposal.itemCount() == 4; }));

    // Escape removes the marks and asks the host to close.
    QTest::keyClick(&popover, Qt::Key_Escape);
    EXPECT_EQ(dismissed, 1);
    EXPECT_TRUE(folder.tab->autoStackPreviewRefs().isEmpty());
    EXPECT_TRUE(autoStackMarkedRawRefs(*folder.tab).isEmpty());
}

TEST(AutoStackPopover, SelectedModeNeedsTwoPhotos)
{
    AppStateFixture fixture;
    TabFolderSession folder({QStringLiteral("a"), QStringLiteral("b")});
    folder.install();
    AutoStackPopover popover(fixture.state(), folder.tab, AutoStackMode::selected({folder.ref("a")}), {});
    popover.show();
    QApplication::processEvents();
    EXPECT_EQ(popover.titleLabel()->text(), "Auto Stack Selection");
    EXPECT_TRUE(popover.selectionNotice()->isVisibleTo(&popover));
    EXPECT_FALSE(popover.model().isPreviewing);
    EXPECT_EQ(popover.previewFirstLine()->text(), "No stacks will be created with current settings");
    EXPECT_FALSE(popover.createButton()->isEnabled());
    // Return does nothing while creating is not possible.
    QTest::keyClick(&popover, Qt::Key_Return);
    EXPECT_FALSE(popover.model().isApplying);
}

TEST(AutoStackPopover, CreatesTheProposedStackAndCloses)
{
    if (autoStackExifToolPath().isEmpty())
        GTEST_SKIP() << "exiftool is not installed";
    AppStateFixture fixture;
    AutoStackFolderTab folder(autoStackBurstFiles);
    AutoStackPopover* popover =
        AutoStackPopover::present(fixture.state(), folder.tab, AutoStackMode::global(), nullptr);
    QPointer<AutoStackPopover> guard(popover);
    ASSERT_TRUE(waitFor([&] { return autoStackPreviewSettled(*popover) && !popover->model().proposal.isEmpty(); }));

    QTest::keyClick(popover, Qt::Key_Return);
    EXPECT_TRUE(popover->model().isApplying);
    EXPECT_EQ(popover->createButton()->text(), "Creating Stacks…");
    EXPECT_FALSE(popover->cancelButton()->isEnabled());

    // The write ends with the tab's refresh, then the popover closes.
    ASSERT_TRUE(waitFor([&] { return guard.isNull(); }));
    ASSERT_FALSE(fixture.sourceSessions->calls.empty());
    EXPECT_EQ(fixture.sourceSessions->calls.back().tab, folder.tab);
    EXPECT_TRUE(folder.tab->autoStackPreviewRefs().isEmpty());

    // Another reader finds one stack identifier in the three burst files.
    QStringList ids;
    for (const QString& name : QStringList{"a", "b", "c", "d"})
        ids << runAutoStackExifTool({QStringLiteral("-s3"), QStringLiteral("-XMP:StackId"),
                                     folder.folder.filePath(name + QStringLiteral(".jpg"))});
    EXPECT_FALSE(ids[0].isEmpty());
    EXPECT_FALSE(QUuid::fromString(ids[0]).isNull()) << ids[0].toStdString();
    EXPECT_EQ(ids[1], ids[0]);
    EXPECT_EQ(ids[2], ids[0]);
    EXPECT_TRUE(ids[3].isEmpty());
}

TEST(AutoStackPopover, ClearingFirstUnstacksOnlyTheClearingScope)
{
    if (autoStackExifToolPath().isEmpty())
        GTEST_SKIP() << "exiftool is not installed";
    AppStateFixture fixture;
    AutoStackFolderTab folder({{"a", "2024:05:01 10:00:00"},
                               {"b", "2024:05:01 10:00:01"},
                               {"c", "2024:05:01 10:00:02"},
                               {"d", "2024:05:01 10:04:00"},
                               {"e", "2024:05:01 10:08:00"}});
    // b, d and e already share a stack.
    const auto refs = [&](const QStringList& names) {
        std::vector<kestrum::CullableRef> result;
        for (const auto& item : folder.session->cullables())
            if (names.contains(item.cullable.baseName.value_or(QString())))
                result.push_back(item.cullable.ref);
        return result;
    };
    folder.session->hydrateDetails(kestrum::ImageAssetPreference::rawThenProcessed, false, 1, QStringLiteral("test"));
    folder.session->createStack(refs({"b", "d", "e"}), QStringLiteral("OLD-STACK"),
                                kestrum::ImageAssetPreference::rawThenProcessed,
                                xmpWritePolicyFromPreferences(fixture.preferences.get()));
    folder.tab->setAutoStackClearsExistingStacks(true);

    AutoStackPopover* popover = AutoStackPopover::present(fixture.state(), folder.tab,
                                                          AutoStackMode::surrounding(refs({"a"}).front()), nullptr);
    QPointer<AutoStackPopover> guard(popover);
    EXPECT_TRUE(popover->clearsExistingStacksToggle()->isChecked());
    ASSERT_TRUE(waitFor([&] { return autoStackPreviewSettled(*popover) && !popover->model().proposal.isEmpty(); }));
    // With clearing on, b (stacked) is a candidate again.
    EXPECT_EQ(popover->model().proposal.itemCount(), 3u);
    QTest::mouseClick(popover->createButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return guard.isNull(); }));

    QHash<QString, std::optional<QString>> stackIDs;
    for (const auto& item : folder.session->cullables())
        stackIDs.insert(item.cullable.baseName.value_or(QString()),
                        item.details && item.details->metadata ? item.details->metadata->payload.vantrel.stackId
                                                               : std::nullopt);
    ASSERT_TRUE(stackIDs.value("a"));
    EXPECT_NE(*stackIDs.value("a"), "OLD-STACK");
    EXPECT_EQ(stackIDs.value("b"), stackIDs.value("a"));
    EXPECT_EQ(stackIDs.value("c"), stackIDs.value("a"));
    // d and e are outside the new group: they keep their old stack.
    EXPECT_EQ(stackIDs.value("d"), std::optional<QString>("OLD-STACK"));
    EXPECT_EQ(stackIDs.value("e"), std::optional<QString>("OLD-STACK"));
}

TEST(AutoStackPopover, OpensFromTheGridAsOnePopupShowingItsControlsInsideTheWindow)
{
    AppStateFixture fixture;
    const std::shared_ptr<TabContext> tab = TabContext::create();
    MediaGridCollection collection;
    collection.handlers.autoStackPopoverContent = [&](const AutoStackMode& mode, std::function<void()> close,
                                                      QWidget* parent) -> QWidget* {
        return new AutoStackPopover(fixture.state(), tab, mode, std::move(close), parent);
    };
    MediaGridCollectionCoordinator coordinator(collection, std::make_shared<MediaGridThumbnailCache>(1 << 20),
                                               fixture.preferences);
    QWidget window;
    window.resize(900, 620);
    MediaGridCollectionView* view = coordinator.makeView(&window);
    view->setGeometry(window.rect());
    window.show();
    view->gridLayout().prepare(900, {12});

    // The last item sits at the right edge, low enough that a popover below
    // it would run off the window.
    coordinator.showAutoStackPopover(AutoStackMode::global(), MediaGridEdgeToEdgeLayout::IndexPath{0, 11});
    QCoreApplication::processEvents();
    auto* popover = window.findChild<AutoStackPopover*>();
    ASSERT_TRUE(popover);
    QWidget* popup = popover->window();
    ASSERT_NE(popup, popover) << "the content is a window of its own";
    EXPECT_EQ(window.findChildren<AutoStackPopover*>().size(), 1);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(popover->isVisible());
    for (QWidget* control : std::initializer_list<QWidget*>{
             popover->titleLabel(), popover->clearsExistingStacksToggle(), popover->timeGapPicker(),
             popover->minimumSizeStepper(), popover->previewFirstLine(), popover->cancelButton(),
             popover->createButton()}) {
        SCOPED_TRACE(control->metaObject()->className());
        EXPECT_TRUE(control->isVisible());
        EXPECT_TRUE(popup->rect().contains(QRect(control->mapTo(popup, QPoint(0, 0)), control->size())));
    }
    EXPECT_EQ(popover->titleLabel()->text(), "Auto Stack Photos");
    EXPECT_EQ(popup->width(), popup->sizeHint().width());
    // (The test platform shifts every window by its 2-pixel frame margin.)
    EXPECT_TRUE(window.frameGeometry().adjusted(-2, -2, 2, 2).contains(popup->frameGeometry()))
        << "popup " << popup->frameGeometry().x() << "," << popup->frameGeometry().y() << " " << popup->width() << "x"
        << popup->height() << " in " << window.frameGeometry().x() << "," << window.frameGeometry().y() << " "
        << window.frameGeometry().width() << "x" << window.frameGeometry().height();

    // The controls are drawn: the Cancel button's area is not one flat colour.
    const QImage image = popup->grab().toImage();
    if (const QByteArray out = qgetenv("VANTREL_SCREENSHOT_DIR"); !out.isEmpty())
        image.save(QString::fromLocal8Bit(out) + QStringLiteral("/autoStackPopover.png"));
    const QRect cancel(popover->cancelButton()->mapTo(popup, QPoint(0, 0)), popover->cancelButton()->size());
    QSet<QRgb> colours;
    for (int y = cancel.top(); y <= cancel.bottom(); y += 2)
        for (int x = cancel.left(); x <= cancel.right(); x += 2)
            colours.insert(image.pixel(x * image.width() / popup->width(), y * image.height() / popup->height()));
    EXPECT_GT(colours.size(), 3);

    // Escape closes the one popup.
    QPointer<QWidget> guard(popup);
    QTest::keyClick(popover, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}
