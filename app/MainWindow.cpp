#include "app/MainWindow.h"

#include "app/state/AppState.h"

#include <QDir>
#include <QStatusBar>

namespace vantrel {

MainWindow::MainWindow(AppState& state, QWidget* parent) : QMainWindow(parent), state_(state)
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Vantrel"));
    resize(1280, 800);
    statusBar();
    connect(&state_, &AppState::persistenceErrorMessageChanged, this, [this] {
        if (const auto& message = state_.persistenceErrorMessage())
            statusBar()->showMessage(*message);
    });
}

void MainWindow::openFolders(const QStringList& folders)
{
    requestedFolders_ += folders;
    if (!folders.isEmpty())
        statusBar()->showMessage(QDir::toNativeSeparators(folders.last()));
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Only the first call that finds no database opens it.
    state_.bootstrapPersistenceStore();
}

} // namespace vantrel
