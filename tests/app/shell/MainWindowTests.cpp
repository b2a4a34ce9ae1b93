#include "app/MainWindow.h"
#include "app/state/AppState.h"
#include "tests/app/support/AppStateFixture.h"

#include <QApplication>
#include <QScreen>

#include <gtest/gtest.h>

TEST(MainWindow, OpensTitledVantrel)
{
    vantrel::test::AppStateFixture fixture;
    vantrel::MainWindow window(fixture.state());
    window.show();
    QApplication::processEvents();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "Vantrel");
    EXPECT_EQ(window.objectName(), "main");
}

TEST(MainWindow, KeepsItsSizeAndPlaceForTheNextStart)
{
    vantrel::test::AppStateFixture fixture;
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QRect chosen;
    {
        vantrel::MainWindow window(fixture.state());
        window.show();
        // The smallest the workspace allows, in the screen's corner (the
        // test screen is smaller than a usual one).
        ASSERT_NE(window.minimumSize(), window.size());
        window.setGeometry(QRect(available.topLeft(), window.minimumSize()));
        QApplication::processEvents();
        chosen = window.geometry();
        window.close();
    }
    EXPECT_FALSE(fixture.preferences->dataValue(QStringLiteral("windowFrame.main")).isEmpty());
    vantrel::MainWindow restored(fixture.state());
    restored.show();
    QApplication::processEvents();
    EXPECT_EQ(restored.size(), chosen.size());
    // (The test platform places frames with a margin of its own: the corner
    // is compared within it.)
    EXPECT_LE((restored.geometry().topLeft() - chosen.topLeft()).manhattanLength(), 20);
}

TEST(MainWindow, ARestoredPlaceOffTheScreenIsBroughtBackOntoIt)
{
    vantrel::test::AppStateFixture fixture;
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    {
        // Saved on a screen that is gone now, far to the right and below.
        vantrel::MainWindow window(fixture.state());
        window.show();
        window.setGeometry(available.right() + 2000, available.bottom() + 1000, window.minimumWidth(),
                           window.minimumHeight());
        QApplication::processEvents();
        window.close();
    }
    vantrel::MainWindow restored(fixture.state());
    restored.show();
    QApplication::processEvents();
    EXPECT_TRUE(available.contains(restored.frameGeometry().topLeft()))
        << restored.frameGeometry().x() << "," << restored.frameGeometry().y();
    EXPECT_EQ(restored.size(), restored.minimumSize());
}
