#include "app/MainWindow.h"

#include <QApplication>

#include <gtest/gtest.h>

TEST(MainWindow, OpensTitledVantrel)
{
    vantrel::MainWindow window;
    window.show();
    QApplication::processEvents();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "Vantrel");
    EXPECT_EQ(window.objectName(), "main");
}
