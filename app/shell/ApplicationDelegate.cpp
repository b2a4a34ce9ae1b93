#include "app/shell/ApplicationDelegate.h"

#include "Kestrum/core/ErrorChain.h"
#include "Kestrum/core/Logging.h"
#include "Kestrum/model/ScopedURL.h"
#include "app/common/BackgroundCall.h"
#include "app/shell/AppPresentationState.h"
#include "app/shell/MainWindowActivation.h"
#include "app/state/AppState.h"
#include "app/state/MediaSourceSelectionBuilders.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSet>

namespace vantrel {

namespace {

KESTRUM_LOGGING_CATEGORY(lcApplicationDelegate, KESTRUM_LOG_SUBSYSTEM_APP, "ApplicationDelegate")

QUrl standardizedFileURL(const QUrl& url)
{
    return QUrl::fromLocalFile(QDir::cleanPath(url.toLocalFile()));
}

// A path handed over as text: a file URL as it is, anything else as a path.
QUrl documentURL(const QString& item)
{
    const QUrl url(item, QUrl::StrictMode);
    if (url.isValid() && url.isLocalFile())
        return url;
    return QUrl::fromLocalFile(item);
}

} // namespace

// What the drain learns of a queued entry off the GUI thread.
struct ApplicationDelegate::PreparedOpen {
    bool exists = false;
    QUrl folder;
    std::optional<QUrl> fileToReveal;
    std::optional<MediaSourceSelection> selection;
    QString bookmarkFailure;
};

ApplicationDelegate::ApplicationDelegate(Hooks hooks, QObject* parent) : QObject(parent), hooks_(std::move(hooks))
{
    if (!hooks_.bringMainWindowToFront)
        hooks_.bringMainWindowToFront = &vantrel::bringMainWindowToFront;
    if (!hooks_.activateApplication)
        hooks_.activateApplication = [bring = hooks_.bringMainWindowToFront] { bring(); };
    if (!hooks_.isIncludeSubfoldersKeyHeld)
        hooks_.isIncludeSubfoldersKeyHeld = [] {
            return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
        };
    if (!hooks_.volumeNodes)
        hooks_.volumeNodes = [] { return std::vector<VolumeNode>{}; };
}

ApplicationDelegate::~ApplicationDelegate()
{
    stop_.request_stop();
}

void ApplicationDelegate::setIsMainWindowRequested(bool requested)
{
    if (isMainWindowRequested_ == requested)
        return;
    isMainWindowRequested_ = requested;
    emit isMainWindowRequestedChanged();
}

AppState* ApplicationDelegate::sharedAppState() const
{
    return sharedAppState_.data();
}

void ApplicationDelegate::setSharedAppState(AppState* state)
{
    sharedAppState_ = state;
}

bool ApplicationDelegate::bringMainWindowToFront() const
{
    return hooks_.bringMainWindowToFront();
}

bool ApplicationDelegate::shouldHandleReopen() const
{
    return !bringMainWindowToFront();
}

void ApplicationDelegate::applicationDidFinishLaunching()
{
    drainPendingFolderOpens();
    processPendingIngestFolders();
}

void ApplicationDelegate::openDocuments(const QStringList& items)
{
    QList<QUrl> urls;
    for (const QString& item : items) {
        if (!item.isEmpty())
            urls.append(documentURL(item));
    }
    if (urls.isEmpty())
        return;
    queueFolderOpens(urls);
}

std::optional<QString> ApplicationDelegate::openFoldersInVantrel(const QList<QUrl>& urls)
{
    const QList<QUrl> folders = existingFolders(urls);
    if (folders.isEmpty())
        return tr("Select one or more folders to open in Vantrel.");
    queueFolderOpens(folders);
    return std::nullopt;
}

std::optional<QString> ApplicationDelegate::addFoldersToIngest(const QList<QUrl>& urls)
{
    const QList<QUrl> folders = existingFolders(urls);
    if (folders.isEmpty())
        return tr("Select one or more folders to add to Ingest.");
    pendingIngestFolders_ = uniqueFoldersByPath(pendingIngestFolders_ + folders);
    processPendingIngestFolders();
    return std::nullopt;
}

void ApplicationDelegate::tabRestorationCompleted()
{
    drainPendingFolderOpens();
}

QList<QUrl> ApplicationDelegate::uniqueFoldersByPath(const QList<QUrl>& urls)
{
    QSet<QString> seen;
    QList<QUrl> unique;
    for (const QUrl& url : urls) {
        const QString path = standardizedFileURL(url).toLocalFile();
        if (seen.contains(path))
            continue;
        seen.insert(path);
        unique.append(url);
    }
    return unique;
}

QList<QUrl> ApplicationDelegate::existingFolders(const QList<QUrl>& urls)
{
    QList<QUrl> folders;
    for (const QUrl& url : uniqueFoldersByPath(urls)) {
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isDir())
            folders.append(standardizedFileURL(url));
    }
    return folders;
}

void ApplicationDelegate::queueFolderOpens(const QList<QUrl>& urls)
{
    const bool includesSubfolders = hooks_.isIncludeSubfoldersKeyHeld();
    for (const QUrl& url : urls)
        pendingFolderOpens_.push_back({url, includesSubfolders});
    setIsMainWindowRequested(true);
    drainPendingFolderOpens();
}

void ApplicationDelegate::drainPendingFolderOpens()
{
    if (!sharedAppState_ || !sharedAppState_->hasCompletedTabRestoration() || pendingFolderOpens_.empty() ||
        isDrainingFolderOpens_)
        return;
    isDrainingFolderOpens_ = true;
    drainNextFolderOpen();
}

void ApplicationDelegate::drainNextFolderOpen()
{
    if (!sharedAppState_) {
        // The state went away: the queue waits for the next one.
        isDrainingFolderOpens_ = false;
        return;
    }
    if (pendingFolderOpens_.empty()) {
        finishDrain();
        return;
    }
    const FolderOpen entry = pendingFolderOpens_.front();
    pendingFolderOpens_.pop_front();
    runInBackground(
        this, stop_.get_token(),
        [entry](std::stop_token) {
            PreparedOpen prepared;
            const QFileInfo info(entry.url.toLocalFile());
            prepared.exists = info.exists();
            if (!prepared.exists)
                return prepared;
            const QUrl standardized = standardizedFileURL(entry.url);
            prepared.folder =
                info.isDir() ? standardized : QUrl::fromLocalFile(QFileInfo(standardized.toLocalFile()).path());
            if (standardized != prepared.folder)
                prepared.fileToReveal = entry.url;
            try {
                QByteArray bookmark =
                    kestrum::ScopedURL::makeBookmarkData(prepared.folder, kestrum::ScopedURL::AccessMode::direct);
                prepared.selection = makeFolderSelection(prepared.folder, std::move(bookmark), entry.includesSubfolders,
                                                         kestrum::ScopedURL::AccessMode::direct);
            } catch (...) {
                prepared.bookmarkFailure = kestrum::errorDescription(std::current_exception());
            }
            return prepared;
        },
        [this](PreparedOpen prepared) { finishFolderOpen(prepared); },
        [this](std::exception_ptr) { drainNextFolderOpen(); });
}

void ApplicationDelegate::finishFolderOpen(const PreparedOpen& prepared)
{
    AppState* state = sharedAppState_.data();
    if (!state || !prepared.exists) {
        drainNextFolderOpen();
        return;
    }
    if (!prepared.selection) {
        // The folder could not be recorded: the current tab says why and
        // shows nothing else.
        if (const std::shared_ptr<TabContext> tab = state->tabManager().currentTab()) {
            tab->setSourceContext(std::nullopt);
            tab->setMediaSession(nullptr);
            tab->setSourceSelection(std::nullopt);
            tab->setErrorMessage(prepared.bookmarkFailure);
            tab->setIsLoading(false);
        }
        drainNextFolderOpen();
        return;
    }
    qCInfo(lcApplicationDelegate).noquote()
        << "Opening folder" << kestrum::log::privateValue(prepared.folder.toLocalFile()) << "in a new tab";
    QPointer<ApplicationDelegate> guard(this);
    state->openSource(*prepared.selection, true, prepared.fileToReveal, [guard] {
        if (guard)
            guard->drainNextFolderOpen();
    });
}

void ApplicationDelegate::finishDrain()
{
    bringMainWindowToFront();
    isDrainingFolderOpens_ = false;
}

void ApplicationDelegate::processPendingIngestFolders()
{
    AppState* state = sharedAppState_.data();
    if (!state || pendingIngestFolders_.isEmpty())
        return;
    try {
        if (!state->addFoldersToIngest(pendingIngestFolders_))
            return;
    } catch (...) {
        pendingIngestFolders_.clear();
        state->presentationState().setGridOperationErrorMessage(kestrum::errorDescription(std::current_exception()));
        bringMainWindowToFront();
        return;
    }
    pendingIngestFolders_.clear();
    if (hooks_.showIngest)
        hooks_.showIngest();
    hooks_.activateApplication();
}

} // namespace vantrel
