#include "app/MainWindow.h"

#include "app/shell/RootView.h"
#include "app/state/AppState.h"

#include <QCloseEvent>
#include <QStatusBar>

namespace vantrel {

MainWindow::MainWindow(AppState& state, QWidget* parent)
    : QMainWindow(parent), state_(state), rootView_(new RootView(state, this))
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Vantrel"));
    resize(1280, 800);
    setCentralWidget(rootView_);
    statusBar();
    connect(&state_, &AppState::persistenceErrorMessageChanged, this, [this] {
        if (const auto& message = state_.persistenceErrorMessage())
            statusBar()->showMessage(*message);
    });
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!closeHandler_) {
        QMainWindow::closeEvent(event);
        return;
    }
    // The handler quits the application once it may.
    event->ignore();
    closeHandler_();
}

} // namespace vantrel
