#include "app/MainWindow.h"

#include <QDir>
#include <QStatusBar>

namespace vantrel {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Vantrel"));
    resize(1280, 800);
    statusBar();
}

void MainWindow::openFolders(const QStringList& folders)
{
    requestedFolders_ += folders;
    if (!folders.isEmpty())
        statusBar()->showMessage(QDir::toNativeSeparators(folders.last()));
}

} // namespace vantrel
