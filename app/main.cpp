#include "Kestrum/core/Error.h"
#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "app/shell/AppPresentationState.h"
#include "app/state/AppState.h"

#include <QApplication>
#include <QUrl>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    QApplication::setOrganizationDomain(QStringLiteral("brenvik.com"));

    vantrel::AppState state;
    vantrel::MainWindow window(state);
    const QStringList arguments = QApplication::arguments().mid(1);
    window.openFolders(vantrel::foldersToOpen(arguments));
    window.show();

    const QStringList ingestFolders = vantrel::foldersToIngest(arguments);
    if (!ingestFolders.isEmpty()) {
        QList<QUrl> urls;
        for (const QString& folder : ingestFolders)
            urls.append(QUrl::fromLocalFile(folder));
        try {
            state.addFoldersToIngest(urls);
        } catch (const kestrum::Error& error) {
            state.presentationState().setGridOperationErrorMessage(error.message());
        }
    }
    return QApplication::exec();
}
