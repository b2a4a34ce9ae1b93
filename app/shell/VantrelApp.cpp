#include "app/shell/VantrelApp.h"

#include "Kestrum/core/Preferences.h"
#include "app/MainWindow.h"
#include "app/browser/ClientSelectionManagerView.h"
#include "app/shell/AppAppearance.h"
#include "app/shell/AppPresentationState.h"
#include "app/shell/DockMenuTray.h"
#include "app/shell/PreferenceMigrations.h"
#include "app/shell/RootView.h"
#include "app/shell/SingleInstance.h"
#include "app/shell/SoftwareUpdater.h"
#include "app/shell/ToolWindowManager.h"

#include <QApplication>
#include <QLoggingCategory>

namespace vantrel {

namespace {
Q_LOGGING_CATEGORY(lcVantrelApp, "com.brenvik.Vantrel.VantrelApp")
}

VantrelApp::VantrelApp(QApplication& application, Options options)
    : application_(application),
      preferences_(options.preferences
                       ? std::move(options.preferences)
                       : std::make_shared<kestrum::Preferences>(kestrum::Preferences::defaultFilePath())),
      showsTrayIcon_(options.showsTrayIcon)
{
    // Closing the main window asks before quitting; tool windows never quit.
    QApplication::setQuitOnLastWindowClosed(false);

    // 1-2. The application delegate; the open-window action it reaches
    // exists once the state does.
    if (!options.hooks.showIngest)
        options.hooks.showIngest = [this] {
            if (state_)
                state_->presentationState().setIsShowingIngest(true);
        };
    delegate_ = std::make_unique<ApplicationDelegate>(std::move(options.hooks));
    // 3. The interface language.
    applyStoredLanguage(*preferences_, application_);
    // 4. The updater: none offers checks in this build.
    updater_ = std::make_unique<SoftwareUpdater>();
    // 5-6. Stored preferences brought up to date.
    migrateLegacyAppPreferences(*preferences_);
    migrateStoredRenditionPreferences(*preferences_);
    // 7. The application state, without a database yet.
    options.dependencies.preferences = preferences_;
    state_ = std::make_unique<AppState>(std::move(options.dependencies));
    toolWindows_ = std::make_unique<ToolWindowManager>(*state_, [this] { showMainWindow(); });
    toolWindows_->setContentFactory(WindowID::clientSelection, [](AppState& state, QWidget* parent) -> QWidget* {
        return new ClientSelectionManagerView(state.tabManager(), state.workspacePreferences(), parent);
    });
    // 8. The delegate reaches the state from now on.
    delegate_->setSharedAppState(state_.get());

    appearance_ = std::make_unique<AppAppearanceController>(preferences_);
    connect(delegate_.get(), &ApplicationDelegate::isMainWindowRequestedChanged, this,
            &VantrelApp::serveMainWindowRequest);
}

VantrelApp::~VantrelApp()
{
    tray_.reset();
    toolWindows_.reset();
    mainWindow_.reset();
    delegate_->setSharedAppState(nullptr);
    state_.reset();
}

void VantrelApp::start()
{
    if (mainWindow_)
        return;
    mainWindow_ = std::make_unique<MainWindow>(*state_);
    mainWindow_->setCloseHandler([this] { requestQuit(); });
    toolWindows_->setMainWindow(mainWindow_.get());
    mainWindow_->rootView().setWindowOpener(toolWindows_.get());
    connect(&mainWindow_->rootView(), &RootView::launchTabRestorationCompleted, delegate_.get(),
            &ApplicationDelegate::tabRestorationCompleted);
    if (showsTrayIcon_)
        tray_ = std::make_unique<DockMenuTray>(*delegate_);
    mainWindow_->show();
    // A request raised before the main window existed is served now.
    serveMainWindowRequest();
    delegate_->applicationDidFinishLaunching();
}

void VantrelApp::handleRequest(const InstanceRequest& request)
{
    delegate_->openDocuments(request.documents);
    if (request.ingestFolders.isEmpty())
        return;
    QList<QUrl> urls;
    for (const QString& folder : request.ingestFolders)
        urls.append(QUrl::fromLocalFile(folder));
    if (const std::optional<QString> failure = delegate_->addFoldersToIngest(urls))
        qCWarning(lcVantrelApp).noquote() << *failure;
}

void VantrelApp::requestQuit()
{
    if (isAskingToQuit_)
        return;
    isAskingToQuit_ = true;
    QPointer<VantrelApp> guard(this);
    delegate_->applicationShouldTerminate([guard](bool mayQuit) {
        if (!guard)
            return;
        guard->isAskingToQuit_ = false;
        if (!mayQuit)
            return;
        emit guard->quitConfirmed();
        QCoreApplication::quit();
    });
}

void VantrelApp::serveMainWindowRequest()
{
    if (!delegate_->isMainWindowRequested() || !mainWindow_)
        return;
    delegate_->setIsMainWindowRequested(false);
    showMainWindow();
}

void VantrelApp::showMainWindow()
{
    if (!mainWindow_)
        return;
    if (mainWindow_->isMinimized())
        mainWindow_->showNormal();
    mainWindow_->show();
    mainWindow_->raise();
    mainWindow_->activateWindow();
}

} // namespace vantrel
