#include "app/shell/AppAppearance.h"

#include "Kestrum/core/Preferences.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QPalette>

#include <gtest/gtest.h>

using namespace vantrel;

TEST(AppAppearance, TheDarkPaletteKeepsItsHairlinesDarkAndLightGivesTheStylesOwn)
{
    test::TempFolder folder;
    auto preferences = std::make_shared<kestrum::Preferences>(folder.filePath(QStringLiteral("preferences.json")));
    preferences->setValue(QStringLiteral("appAppearance"), QStringLiteral("dark"));
    AppAppearanceController controller(preferences);
    ASSERT_EQ(controller.appearance(), AppAppearance::dark);
    const QPalette dark = QApplication::palette();
    // Dividers are drawn in the mid shade: on a dark window it must stay a
    // dim line, not the light palette's bright one.
    EXPECT_LT(dark.color(QPalette::Mid).lightness(), 100);
    EXPECT_LT(dark.color(QPalette::Window).lightness(), 100);
    EXPECT_GT(dark.color(QPalette::WindowText).lightness(), 200);

    preferences->setValue(QStringLiteral("appAppearance"), QStringLiteral("light"));
    EXPECT_EQ(controller.appearance(), AppAppearance::light);
    EXPECT_GT(QApplication::palette().color(QPalette::Window).lightness(), 200);
}
