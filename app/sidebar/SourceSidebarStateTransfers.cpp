#include "Kestrum/core/Error.h"
#include "Kestrum/model/ScopedURL.h"
#include "app/sidebar/SourceSidebarState.h"
#include "persistence/records/BookmarkRecord.h"
#include "persistence/records/NetworkLocationRecord.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace vantrel {

void SourceSidebarState::setIsPerformingMediaTransfer(bool performing)
{
    if (performing == isPerformingMediaTransfer_)
        return;
    isPerformingMediaTransfer_ = performing;
    emit isPerformingMediaTransferChanged();
}

void SourceSidebarState::setMediaTransferProgress(std::optional<RunningActivityProgress> progress)
{
    if (progress == mediaTransferProgress_)
        return;
    mediaTransferProgress_ = std::move(progress);
    emit mediaTransferProgressChanged();
}

void SourceSidebarState::setErrorMessage(std::optional<QString> message)
{
    if (message == errorMessage_)
        return;
    errorMessage_ = std::move(message);
    emit errorMessageChanged();
}

std::optional<MediaSourceSelection>
SourceSidebarState::selectionForBookmarkFolder(const BookmarkFolderNode& node,
                                               const persistence::BookmarkRecord& bookmark, bool includesSubfolders)
{
    std::shared_ptr<const kestrum::ScopedURL> root;
    try {
        root = kestrum::ScopedURL::resolvingBookmark(bookmark.bookmarkData,
                                                     kestrum::ScopedURL::AccessMode::securityScoped);
    } catch (const kestrum::Error& error) {
        setErrorMessage(error.message());
        return std::nullopt;
    }
    const QString path = QDir::cleanPath(node.containerRawValue.value_or(root->url().toLocalFile()));
    return MediaSourceSelection{includesSubfolders ? node.id + QStringLiteral(":recursive") : node.id, node.displayName,
                                path,
                                MediaSourceSelection::Filesystem{QUrl::fromLocalFile(path), root, includesSubfolders}};
}

std::optional<MediaSourceSelection> SourceSidebarState::selectionForNetworkFolder(
    const BookmarkFolderNode& folder, const persistence::NetworkLocationRecord& location, bool includesSubfolders)
{
    if (!folder.containerRawValue || folder.containerRawValue->isEmpty()) {
        setErrorMessage(tr("Could not resolve the selected NAS folder."));
        return std::nullopt;
    }
    const QString path = QDir::cleanPath(*folder.containerRawValue);
    if (!QFileInfo(path).isDir()) {
        setErrorMessage(tr("The NAS is not connected."));
        return std::nullopt;
    }
    const QUrl folderURL = QUrl::fromLocalFile(path);
    const QString id = QStringLiteral("network:") + location.id.toString(QUuid::WithoutBraces) + u':' + path +
                       QStringLiteral(":recursive=") +
                       (includesSubfolders ? QStringLiteral("true") : QStringLiteral("false"));
    return MediaSourceSelection{id, folder.displayName, path,
                                MediaSourceSelection::Filesystem{folderURL,
                                                                 std::make_shared<const kestrum::ScopedURL>(
                                                                     folderURL, std::nullopt, false, folderURL,
                                                                     kestrum::ScopedURL::AccessMode::direct),
                                                                 includesSubfolders}};
}

} // namespace vantrel
