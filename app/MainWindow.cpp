#include "app/MainWindow.h"

#include "Kestrum/core/Preferences.h"
#include "app/shell/AppScopedWindowConfiguration.h"
#include "app/shell/RootView.h"
#include "app/state/AppState.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStatusBar>

#include <algorithm>

namespace vantrel {

MainWindow::MainWindow(AppState& state, QWidget* parent)
    : QMainWindow(parent), state_(state), rootView_(new RootView(state, this))
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Vantrel"));
    resize(1280, 800);
    setCentralWidget(rootView_);
    restoreSavedGeometry();
    statusBar();
    connect(&state_, &AppState::persistenceErrorMessageChanged, this, [this] {
        if (const auto& message = state_.persistenceErrorMessage())
            statusBar()->showMessage(*message);
    });
}

MainWindow::~MainWindow()
{
    if (hasBeenShown_)
        saveGeometryPreference();
}

QString MainWindow::geometryKey()
{
    return AppScopedWindowConfiguration::frameKey(QStringLiteral("main"));
}

void MainWindow::restoreSavedGeometry()
{
    const auto& preferences = state_.preferences();
    const QByteArray saved = preferences ? preferences->dataValue(geometryKey()) : QByteArray();
    if (saved.isEmpty() || !restoreGeometry(saved))
        return;
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    // The screen it was on may be gone or smaller now: keep it whole on
    // the screen that holds most of it, else the primary one.
    const QScreen* screen = QGuiApplication::screenAt(geometry().center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    QRect frame = geometry();
    frame.setSize(frame.size().boundedTo(available.size()).expandedTo(minimumSize()));
    frame.moveLeft(std::clamp(frame.left(), available.left(),
                              std::max(available.left(), available.left() + available.width() - frame.width())));
    frame.moveTop(std::clamp(frame.top(), available.top(),
                             std::max(available.top(), available.top() + available.height() - frame.height())));
    setGeometry(frame);
}

void MainWindow::saveGeometryPreference() const
{
    if (const auto& preferences = state_.preferences())
        preferences->setValue(geometryKey(), saveGeometry());
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    hasBeenShown_ = true;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    saveGeometryPreference();
    if (!closeHandler_) {
        QMainWindow::closeEvent(event);
        return;
    }
    // The handler quits the application once it may.
    event->ignore();
    closeHandler_();
}

} // namespace vantrel
