#pragma once

#include "app/shell/ApplicationDelegate.h"
#include "app/state/AppState.h"

#include <QObject>

#include <memory>

class QApplication;

namespace kestrum {
class Preferences;
}

namespace vantrel {

class AppAppearanceController;
class DockMenuTray;
class MainWindow;
class SoftwareUpdater;
class ToolWindowManager;
struct InstanceRequest;

// What the application is built over; members left empty get the real
// ones.
struct VantrelAppOptions {
    std::shared_ptr<kestrum::Preferences> preferences;
    AppState::Dependencies dependencies;
    ApplicationDelegate::Hooks hooks;
    // Whether the tray icon may be shown where the desktop has a tray.
    bool showsTrayIcon = true;
};

// The application object. Its construction is the start-up: it binds the
// open-window action, creates the application delegate, applies the
// interface language, creates the updater, brings stored preferences up to
// date and creates the one application state (which opens no database).
// start() then builds and shows the main window and finishes the launch.
class VantrelApp : public QObject {
    Q_OBJECT

public:
    using Options = VantrelAppOptions;

    explicit VantrelApp(QApplication& application, Options options = {});
    ~VantrelApp() override;

    // Shows the main window and finishes the launch: queued folders open
    // once the saved tabs are restored, queued ingest folders go to the
    // ingest window.
    void start();
    // Folders and files to open and folders to ingest, from the command
    // line or from a later start of the program.
    void handleRequest(const InstanceRequest& request);
    // Quits once pending Bin assignments are dealt with; a second request
    // while the first is being answered is ignored.
    void requestQuit();

    AppState& state() const { return *state_; }
    ApplicationDelegate& delegate() const { return *delegate_; }
    ToolWindowManager& windowOpener() const { return *toolWindows_; }
    SoftwareUpdater& updater() const { return *updater_; }
    // Null before start().
    MainWindow* mainWindow() const { return mainWindow_.get(); }
    const std::shared_ptr<kestrum::Preferences>& preferences() const { return preferences_; }

signals:
    // The application is about to quit after the user confirmed it.
    void quitConfirmed();

private:
    void serveMainWindowRequest();
    void showMainWindow();

    QApplication& application_;
    std::shared_ptr<kestrum::Preferences> preferences_;
    std::unique_ptr<ApplicationDelegate> delegate_;
    std::unique_ptr<SoftwareUpdater> updater_;
    std::unique_ptr<AppState> state_;
    std::unique_ptr<ToolWindowManager> toolWindows_;
    std::unique_ptr<AppAppearanceController> appearance_;
    std::unique_ptr<MainWindow> mainWindow_;
    std::unique_ptr<DockMenuTray> tray_;
    bool showsTrayIcon_;
    bool isAskingToQuit_ = false;
};

} // namespace vantrel
