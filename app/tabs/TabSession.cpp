#include "app/tabs/TabSession.h"

#include "Kestrum/core/Preferences.h"
#include "Kestrum/model/ScopedURL.h"
#include "app/state/MediaSourceSelectionBuilders.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabSessionCoding.h"

#include <QFileInfo>

#include <algorithm>

KESTRUM_LOGGING_CATEGORY(lcTabRestoration, KESTRUM_LOG_SUBSYSTEM_APP, "TabRestoration")

namespace vantrel {

using namespace TabSessionPersistence;

namespace {

// The saved form of a tab's source; none for tabs that are not saved.
std::optional<SavedSource> savedSourceOfSelection(const MediaSourceSelection& selection)
{
    if (const auto* folder = std::get_if<MediaSourceSelection::Filesystem>(&selection.source)) {
        SavedFilesystemSource saved;
        saved.id = selection.id;
        saved.title = selection.title;
        saved.displayPath = selection.displayPath;
        const QUrl folderURL = QUrl::fromLocalFile(standardizedFolderPath(folder->folderURL));
        saved.folderPath = folderURL.toLocalFile();
        if (const auto& root = folder->securityScopedRoot) {
            saved.bookmarkData = root->bookmarkData();
            saved.accessMode = root->accessMode();
            saved.relativePath = TabSession::relativeFolderPath(root->securityScopedAccessURL(), folderURL);
        }
        saved.isRecursive = folder->isRecursive;
        return SavedSource{std::move(saved)};
    }
    if (const auto* ftp = std::get_if<MediaSourceSelection::FTP>(&selection.source)) {
        return SavedSource{SavedFTPSource{selection.id, selection.title, selection.displayPath, ftp->serverID,
                                          ftp->remotePath, ftp->mode, ftp->isRecursive}};
    }
    if (const auto* photos = std::get_if<MediaSourceSelection::ApplePhotos>(&selection.source)) {
        SavedApplePhotosScope scope;
        if (const auto* album = std::get_if<kestrum::ApplePhotosEndpointScope::Album>(&photos->scope.value))
            scope.value = SavedApplePhotosScope::Album{album->localIdentifier};
        else if (const auto* smart = std::get_if<kestrum::ApplePhotosEndpointScope::SmartAlbum>(&photos->scope.value))
            scope.value = SavedApplePhotosScope::SmartAlbum{smart->localIdentifier};
        return SavedSource{SavedApplePhotosSource{selection.id, selection.title, selection.displayPath, scope}};
    }
    return std::nullopt;
}

std::optional<MediaSourceSelection> restoreFilesystemSource(const SavedFilesystemSource& saved)
{
    using AccessMode = kestrum::ScopedURL::AccessMode;
    std::optional<QUrl> folder;
    std::shared_ptr<const kestrum::ScopedURL> scoped;
    if (saved.bookmarkData && saved.relativePath) {
        std::shared_ptr<const kestrum::ScopedURL> resolved;
        try {
            resolved = kestrum::ScopedURL::resolvingBookmark(*saved.bookmarkData, AccessMode::direct);
        } catch (...) {
            // An unresolvable bookmark is no error: the absolute path is next.
        }
        if (resolved) {
            folder = TabSession::resolveRelativeFolderPath(*saved.relativePath, resolved->securityScopedAccessURL());
            if (folder)
                scoped = std::make_shared<const kestrum::ScopedURL>(
                    *folder, saved.bookmarkData, resolved->isBookmarkDataStale(), resolved->securityScopedAccessURL(),
                    AccessMode::direct);
        }
    }
    if (!scoped && saved.folderPath && !saved.folderPath->isEmpty()) {
        folder = QUrl::fromLocalFile(standardizedFolderPath(QUrl::fromLocalFile(*saved.folderPath)));
        scoped =
            std::make_shared<const kestrum::ScopedURL>(*folder, saved.bookmarkData, false, *folder, AccessMode::direct);
    }
    if (!scoped) {
        qCCritical(lcTabRestoration).noquote()
            << QStringLiteral("Saved filesystem tab %1 has neither a restorable bookmark-relative path nor an "
                              "absolute folder path.")
                   .arg(saved.id);
        return std::nullopt;
    }
    const QString path = standardizedFolderPath(*folder);
    qCInfo(lcTabRestoration).noquote()
        << QStringLiteral("Restored saved filesystem tab %1 at %2.").arg(saved.id, kestrum::log::privateValue(path));
    return MediaSourceSelection{saved.id, saved.title, path,
                                MediaSourceSelection::Filesystem{*folder, scoped, saved.isRecursive}};
}

} // namespace

SavedSession TabSession::savedSession(const Tabs& tabs, const std::optional<QUuid>& selectedTabID)
{
    SavedSession session;
    session.version = SavedSession::currentVersion;
    std::vector<QUuid> keptIDs;
    for (const auto& tab : tabs) {
        if (!tab->sourceSelection())
            continue;
        std::optional<SavedSource> source = savedSourceOfSelection(*tab->sourceSelection());
        if (!source)
            continue;
        SavedTab saved;
        saved.source = std::move(*source);
        saved.filter = tab->cullableQuery().filter;
        saved.sort = tab->cullableQuery().sort;
        saved.grouping = tab->gridGroupingKey();
        saved.viewMode =
            tab->browserViewMode() == BrowserViewMode::list ? QStringLiteral("list") : QStringLiteral("grid");
        saved.separatesRAWAndNonRAW = tab->separatesRAWAndNonRAW();
        session.tabs.push_back(std::move(saved));
        keptIDs.push_back(tab->id());
    }
    session.activeIndex = 0;
    if (selectedTabID) {
        const auto found = std::find(keptIDs.begin(), keptIDs.end(), *selectedTabID);
        if (found != keptIDs.end())
            session.activeIndex = qint64(found - keptIDs.begin());
    }
    return session;
}

void TabSession::write(kestrum::Preferences& preferences, const Tabs& tabs, const std::optional<QUuid>& selectedTabID)
{
    QByteArray data;
    try {
        data = encodeSavedSession(savedSession(tabs, selectedTabID));
    } catch (...) {
        // Nothing that cannot be written replaces the stored session.
        return;
    }
    preferences.setValue(sessionKey, data);
}

void TabSession::clear(kestrum::Preferences& preferences)
{
    preferences.remove(sessionKey);
    preferences.remove(legacyActiveIndexKey);
}

std::optional<TabSession::Restored> TabSession::read(kestrum::Preferences& preferences)
{
    const std::optional<QVariant> stored = preferences.value(sessionKey);
    if (!stored || stored->typeId() != QMetaType::QByteArray) {
        qCInfo(lcTabRestoration).noquote() << QStringLiteral("No saved tab session was found.");
        return std::nullopt;
    }
    SavedSession session;
    try {
        session = decodeSavedSession(stored->toByteArray());
    } catch (const kestrum::Error& error) {
        qCCritical(lcTabRestoration).noquote()
            << QStringLiteral("Could not decode saved tab session; clearing it: %1").arg(error.message());
        const QString aside = preferences.keepAside(sessionKey);
        if (!aside.isEmpty())
            qCInfo(lcTabRestoration).noquote()
                << QStringLiteral("Kept the damaged saved tab session as %1.").arg(QFileInfo(aside).fileName());
        clear(preferences);
        return std::nullopt;
    }
    if (session.version < 2 || session.version > 4) {
        qCCritical(lcTabRestoration).noquote()
            << QStringLiteral("Saved tab session has unsupported version %1; clearing it.").arg(session.version);
        clear(preferences);
        return std::nullopt;
    }
    std::optional<Restored> restored = restoreSavedTabs(session.tabs, session.activeIndex);
    qCInfo(lcTabRestoration).noquote() << QStringLiteral(
                                              "Decoded saved tab session version %1 with %2 tabs; restored %3.")
                                              .arg(session.version)
                                              .arg(session.tabs.size())
                                              .arg(restored ? restored->tabs.size() : 0);
    if (!restored) {
        qCCritical(lcTabRestoration).noquote()
            << QStringLiteral("Saved tab session contains no restorable tabs; clearing it.");
        clear(preferences);
        return std::nullopt;
    }
    return restored;
}

std::optional<TabSession::Restored> TabSession::restoreSavedTabs(const std::vector<SavedTab>& savedTabs,
                                                                 qint64 storedIndex)
{
    Restored restored;
    std::optional<qint64> indexOfStored;
    for (std::size_t position = 0; position < savedTabs.size(); ++position) {
        std::shared_ptr<TabContext> tab = restoreSavedTab(savedTabs.at(position));
        if (!tab) {
            qCCritical(lcTabRestoration).noquote()
                << QStringLiteral("Discarding saved tab at index %1 because its source could not be restored.")
                       .arg(position);
            continue;
        }
        if (qint64(position) == storedIndex)
            indexOfStored = qint64(restored.tabs.size());
        restored.tabs.push_back(std::move(tab));
    }
    if (restored.tabs.empty())
        return std::nullopt;
    restored.activeIndex = indexOfStored.value_or(std::clamp<qint64>(storedIndex, 0, qint64(restored.tabs.size()) - 1));
    return restored;
}

std::shared_ptr<TabContext> TabSession::restoreSavedTab(const SavedTab& savedTab)
{
    std::optional<MediaSourceSelection> selection = restoreSavedSource(savedTab.source);
    if (!selection)
        return nullptr;
    TabContext::Options options;
    options.sourceSelection = std::move(selection);
    options.browserViewMode =
        savedTab.viewMode == QStringLiteral("list") ? BrowserViewMode::list : BrowserViewMode::grid;
    options.separatesRAWAndNonRAW =
        savedTab.separatesRAWAndNonRAW.value_or(savedTab.viewMode == QStringLiteral("separateGrid"));
    options.filter = savedTab.filter;
    options.sort = savedTab.sort;
    options.gridGroupingKey = savedTab.grouping;
    const bool reprojects = options.gridGroupingKey != GridGroupingKey::none ||
                            options.browserViewMode == BrowserViewMode::list || options.separatesRAWAndNonRAW;
    std::shared_ptr<TabContext> tab = TabContext::create(std::move(options));
    if (reprojects)
        tab->applyProjection();
    return tab;
}

std::optional<MediaSourceSelection> TabSession::restoreSavedSource(const SavedSource& source)
{
    if (const auto* folder = std::get_if<SavedFilesystemSource>(&source.value))
        return restoreFilesystemSource(*folder);
    if (const auto* ftp = std::get_if<SavedFTPSource>(&source.value)) {
        const FTPSourceOpenMode mode = ftp->mode.value_or(FTPSourceOpenMode::browseAndWatch);
        const bool recursive = ftp->isRecursive.value_or(false);
        return MediaSourceSelection{ftpSelectionID(ftp->serverID, ftp->remotePath, mode, recursive), ftp->title,
                                    ftp->displayPath,
                                    MediaSourceSelection::FTP{ftp->serverID, ftp->remotePath, mode, recursive}};
    }
    const auto& photos = std::get<SavedApplePhotosSource>(source.value);
    kestrum::ApplePhotosEndpointScope scope;
    if (const auto* album = std::get_if<SavedApplePhotosScope::Album>(&photos.scope.value))
        scope.value = kestrum::ApplePhotosEndpointScope::Album{album->localIdentifier};
    else if (const auto* smart = std::get_if<SavedApplePhotosScope::SmartAlbum>(&photos.scope.value))
        scope.value = kestrum::ApplePhotosEndpointScope::SmartAlbum{smart->localIdentifier};
    return MediaSourceSelection{photos.id, photos.title, photos.displayPath, MediaSourceSelection::ApplePhotos{scope}};
}

std::optional<QUrl> TabSession::resolveRelativeFolderPath(const QString& relativePath, const QUrl& base)
{
    if (relativePath.isEmpty())
        return base;
    const QStringList parts = relativePath.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return std::nullopt;
    }
    QString path = base.toLocalFile();
    for (const QString& part : parts) {
        if (!path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
        path += part;
    }
    return QUrl::fromLocalFile(path);
}

std::optional<QString> TabSession::relativeFolderPath(const QUrl& base, const QUrl& folder)
{
    QString basePath = standardizedFolderPath(base);
    const QString folderPath = standardizedFolderPath(folder);
    if (folderPath == basePath)
        return QString();
    if (!basePath.endsWith(QLatin1Char('/')))
        basePath += QLatin1Char('/');
    if (folderPath.startsWith(basePath))
        return folderPath.mid(basePath.size());
    return std::nullopt;
}

} // namespace vantrel
