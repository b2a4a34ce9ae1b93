#include "app/shell/AboutWindow.h"
#include "app/shell/CheckForUpdatesAction.h"
#include "app/shell/SoftwareUpdater.h"
#include "app/shell/WindowCloseGuard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace vantrel;

namespace {

// A window whose own close handling may refuse.
class RefusingWindow : public QWidget {
public:
    bool refuses = false;

protected:
    void closeEvent(QCloseEvent* event) override { event->setAccepted(!refuses); }
};

// An updater whose readiness the test sets.
class ScriptedUpdater : public SoftwareUpdater {
public:
    bool canCheckForUpdates() const override { return canCheck; }
    void checkForUpdates() override { ++checks; }
    void setCanCheck(bool value)
    {
        canCheck = value;
        emit canCheckForUpdatesChanged(value);
    }
    bool canCheck = false;
    int checks = 0;
};

} // namespace

TEST(WindowCloseGuard, RefusesWhileTheConditionHoldsAndReportsLater)
{
    RefusingWindow window;
    window.show();
    int attempts = 0;
    auto* guard = new WindowCloseGuard(&window, true, [&] { ++attempts; });

    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(attempts, 0) << "reported after the close request, not inside it";
    QApplication::processEvents();
    EXPECT_EQ(attempts, 1);

    guard->setShouldPreventClose(false);
    window.refuses = true;
    EXPECT_FALSE(window.close()) << "the window's own answer still counts";
    window.refuses = false;
    delete guard;
    EXPECT_TRUE(window.close());
    QApplication::processEvents();
    EXPECT_EQ(attempts, 1);
}

TEST(CheckForUpdatesAction, FollowsWhetherTheUpdaterCanCheck)
{
    ScriptedUpdater updater;
    CheckForUpdatesAction action(&updater);
    EXPECT_EQ(action.text(), QStringLiteral("Check for Updates\u2026"));
    EXPECT_FALSE(action.isEnabled());
    updater.setCanCheck(true);
    EXPECT_TRUE(action.isEnabled());
    action.trigger();
    EXPECT_EQ(updater.checks, 1);
    updater.setCanCheck(false);
    EXPECT_FALSE(action.isEnabled());

    SoftwareUpdater thisBuildsUpdater;
    CheckForUpdatesAction disabled(&thisBuildsUpdater);
    EXPECT_FALSE(disabled.isEnabled());
}

TEST(AboutWindow, NameAndVersionText)
{
    const struct Case {
        AboutInfo info;
        QString name;
        QString version;
    } cases[] = {
        {{QString("2.3"), QString("415"), "com.brenvik.Vantrel"}, "Vantrel", "v2.3 (415)"},
        {{QString("2.3"), QString("415"), "com.brenvik.Vantrel.beta"}, "Vantrel Beta", "v2.3 Beta (415)"},
        {{QString("2.3"), std::nullopt, "com.brenvik.Vantrel"}, "Vantrel", "v2.3"},
        {{std::nullopt, QString("7"), "com.brenvik.betaVantrel"}, "Vantrel", "v1.0 (7)"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.version.toStdString());
        EXPECT_EQ(testCase.info.productName(), testCase.name);
        EXPECT_EQ(testCase.info.versionText(), testCase.version);
    }
}

TEST(AboutWindow, ShowsTheLinkedLibrariesAndClosesOnReturn)
{
    const std::vector<LibraryNotice> notices = linkedLibraryNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].name, "LibRaw");
    EXPECT_FALSE(notices[0].version.isEmpty()) << "read from the loaded library";

    LibraryNotice withoutLicence = notices[0];
    withoutLicence.licenceFilePath.reset();
    AboutWindow window({QString("2.3"), QString("415"), "com.brenvik.Vantrel"}, {withoutLicence});
    window.show();
    EXPECT_EQ(window.findChild<QLabel*>("versionText")->text(), "v2.3 (415)");
    ASSERT_NE(window.findChild<QLabel*>("inertLicence"), nullptr);
    EXPECT_EQ(window.findChild<QLabel*>("inertLicence")->text(), "CDDL-1.0 License (bundled)");
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_FALSE(window.isVisible());
}
