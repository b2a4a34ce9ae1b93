// Test entry point: a Qt application object exists for the whole run, so
// code under test can use event loops, timers and (in GUI suites) widgets.
#include <gmock/gmock.h>

#ifdef VANTREL_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv)
{
    ::testing::InitGoogleMock(&argc, argv);
    // Tests never open windows on the user's display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
