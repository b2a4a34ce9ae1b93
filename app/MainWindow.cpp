#include "app/MainWindow.h"

#include "app/shell/RootView.h"
#include "app/state/AppState.h"

#include <QDir>
#include <QStatusBar>

namespace vantrel {

MainWindow::MainWindow(AppState& state, QWidget* parent) : QMainWindow(parent), state_(state)
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Vantrel"));
    resize(1280, 800);
    setCentralWidget(new RootView(state_, this));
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

} // namespace vantrel
