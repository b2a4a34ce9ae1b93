#include "app/MainWindow.h"
#include "app/state/AppState.h"
#include "tests/app/support/AppStateFixture.h"

#include <QApplication>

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
