#include "Kestrum/endpoint/MediaEndpoint.h"
#include "app/browser/BrowserStore.h"
#include "app/grid/MediaGridContextMenu.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "tests/app/support/AppStateFixture.h"
#include "tests/app/support/FolderTab.h"
#include "tests/app/support/ScriptedSourceTab.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace vantrel {
namespace {

using kestrum::EXIFOrientation;

QAction* menuItem(const QMenu& menu, const QString& title)
{
    for (QAction* action : menu.actions()) {
        if (action->text() == title)
            return action;
    }
    return nullptr;
}

// The orientation code another reader finds in a file.
QString orientationReadBack(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("exiv2"), {QStringLiteral("-q"), QStringLiteral("-K"),
                                            QStringLiteral("Exif.Image.Orientation"), QStringLiteral("-Pv"), path});
    EXPECT_TRUE(process.waitForFinished(30000));
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

class GridRotation : public ::testing::Test {
protected:
    GridRotation() { app.state().tabManager().restoreTabs({folder.tab}, 0); }

    MediaGridItemPresentation shown() const
    {
        const auto presentations = folder.tab->browserStore().snapshot()->presentations();
        EXPECT_EQ(presentations.size(), 1u);
        return presentations.empty() ? MediaGridItemPresentation{} : presentations.front();
    }

    // Chooses `title` in a fresh menu for the shown item.
    void choose(const char* title)
    {
        const MediaGridItemPresentation clicked = shown();
        std::unique_ptr<QMenu> menu(MediaGridContextMenu::make(app.state(), folder.tab, clicked, {}, {}, {}, nullptr));
        ASSERT_TRUE(menu);
        QAction* action = menuItem(*menu, QString::fromLatin1(title));
        ASSERT_TRUE(action) << title;
        action->trigger();
    }

    std::optional<PendingRotation> pending() const
    {
        const auto found = folder.tab->pendingRotations().constFind(ref);
        if (found == folder.tab->pendingRotations().constEnd())
            return std::nullopt;
        return *found;
    }

    test::AppStateFixture app;
    test::FolderTab folder{{QStringLiteral("a.jpg")}};
    kestrum::CullableRef ref = folder.ref(QStringLiteral("a.jpg"));
};

TEST_F(GridRotation, RotateRightTwiceStoresAHalfTurnAndShowsEachTurnAtOnce)
{
    if (QStandardPaths::findExecutable(QStringLiteral("exiv2")).isEmpty())
        GTEST_SKIP() << "exiv2 is not installed";
    ASSERT_TRUE(
        folder.tab->sourceContext()->endpoint->capabilities().contains(kestrum::MediaEndpointCapabilities::updateEXIF));

    choose("Rotate Right");
    // The cell turns before the file is written.
    ASSERT_TRUE(pending());
    EXPECT_EQ(pending()->target, EXIFOrientation::rotate90CW);
    EXPECT_EQ(shown().displayOrientation, EXIFOrientation::rotate90CW);
    ASSERT_TRUE(shown().pendingRotation);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pending() && pending()->isPersisted; }, 10000));
    EXPECT_EQ(orientationReadBack(folder.folder.filePath("a.jpg")), QStringLiteral("6"));

    // The second turn starts from the first one's target.
    choose("Rotate Right");
    ASSERT_TRUE(pending());
    EXPECT_EQ(pending()->target, EXIFOrientation::rotate180);
    EXPECT_EQ(shown().displayOrientation, EXIFOrientation::rotate180);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pending() && pending()->isPersisted; }, 10000));
    EXPECT_EQ(orientationReadBack(folder.folder.filePath("a.jpg")), QStringLiteral("3")) << "rotate180";

    choose("Rotate Left");
    ASSERT_TRUE(QTest::qWaitFor([&] { return pending() && pending()->isPersisted; }, 10000));
    EXPECT_EQ(pending()->target, EXIFOrientation::rotate90CW);
    EXPECT_EQ(orientationReadBack(folder.folder.filePath("a.jpg")), QStringLiteral("6"));
}

TEST_F(GridRotation, AFailedWriteDropsTheTurnAndTellsWhy)
{
    ASSERT_TRUE(QFile::remove(folder.folder.filePath("a.jpg")));

    choose("Rotate Left");
    ASSERT_TRUE(pending());
    EXPECT_EQ(pending()->target, EXIFOrientation::rotate90CCW);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pending(); }, 10000)) << "the cell falls back to the stored orientation";
    EXPECT_EQ(shown().displayOrientation, EXIFOrientation::normal);
    EXPECT_FALSE(shown().pendingRotation);
    EXPECT_TRUE(folder.tab->itemOperationFailureMessages().contains(ref.rawValue));
}

TEST(GridRotationSources, ASourceWithoutEXIFCorrectionsOffersNoRotation)
{
    test::AppStateFixture app;
    test::ScriptedSourceTab source(test::cameraSelection(), {QStringLiteral("one")});
    ASSERT_FALSE(
        source.tab->sourceContext()->endpoint->capabilities().contains(kestrum::MediaEndpointCapabilities::updateEXIF));
    const auto shown = source.tab->browserStore().snapshot()->presentations();
    ASSERT_FALSE(shown.empty());
    std::unique_ptr<QMenu> menu(MediaGridContextMenu::make(app.state(), source.tab, shown[0], {}, {}, {}, nullptr));
    ASSERT_TRUE(menu);
    EXPECT_FALSE(menuItem(*menu, QStringLiteral("Rotate Left")));
    EXPECT_FALSE(menuItem(*menu, QStringLiteral("Rotate Right")));

    // The command itself checks the source too.
    MediaGridContextMenu::rotate({shown[0].snapshot}, source.tab, true, app.state());
    EXPECT_TRUE(source.tab->pendingRotations().isEmpty());
}

} // namespace
} // namespace vantrel
