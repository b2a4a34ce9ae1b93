#include "app/CommandLine.h"
#include "app/MainWindow.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    QApplication::setOrganizationDomain(QStringLiteral("brenvik.com"));

    vantrel::MainWindow window;
    window.openFolders(vantrel::foldersToOpen(QApplication::arguments().mid(1)));
    window.show();
    return QApplication::exec();
}
