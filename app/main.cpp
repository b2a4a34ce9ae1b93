#include "app/CommandLine.h"
#include "app/shell/SingleInstance.h"
#include "app/shell/TerminationSignalNotifier.h"
#include "app/shell/VantrelApp.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    QApplication::setOrganizationDomain(QStringLiteral("brenvik.com"));
    QApplication::setApplicationVersion(QStringLiteral(VANTREL_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.brenvik.Vantrel"));

    const QStringList arguments = QApplication::arguments().mid(1);
    const vantrel::InstanceRequest request{vantrel::pathsToOpen(arguments), vantrel::foldersToIngest(arguments)};

    // A second start hands its request to the running instance and ends.
    vantrel::SingleInstanceServer instanceServer(vantrel::defaultInstanceSocketPath());
    if (!instanceServer.listen() && vantrel::sendToRunningInstance(instanceServer.socketPath(), request))
        return 0;

    // SIGTERM (a logout) and SIGINT quit as the Quit command does: the tab
    // session is kept and the socket removed. One that arrives during
    // start-up is served once the event loop runs.
    vantrel::TerminationSignalNotifier terminationSignals;
    vantrel::VantrelApp vantrelApp(application);
    QObject::connect(&instanceServer, &vantrel::SingleInstanceServer::requestReceived, &vantrelApp,
                     &vantrel::VantrelApp::handleRequest);
    QObject::connect(&terminationSignals, &vantrel::TerminationSignalNotifier::terminationRequested, &vantrelApp,
                     &vantrel::VantrelApp::requestQuit);
    vantrelApp.handleRequest(request);
    vantrelApp.start();
    return QApplication::exec();
}
