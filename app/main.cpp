#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "app/state/AppState.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    QApplication::setOrganizationDomain(QStringLiteral("brenvik.com"));

    vantrel::AppState state;
    vantrel::MainWindow window(state);
    window.openFolders(vantrel::foldersToOpen(QApplication::arguments().mid(1)));
    window.show();
    return QApplication::exec();
}
