#include "app/tabs/FolderScopedURL.h"

#include "Kestrum/model/ScopedURL.h"

namespace vantrel {

std::shared_ptr<const kestrum::ScopedURL> rescopedFolderURL(const MediaSourceFilesystem& folder)
{
    const QUrl folderURL = QUrl::fromLocalFile(standardizedFolderPath(folder.folderURL));
    const auto& root = folder.securityScopedRoot;
    if (!root)
        return std::make_shared<const kestrum::ScopedURL>(folderURL, std::nullopt, false, std::nullopt,
                                                          kestrum::ScopedURL::AccessMode::direct);
    if (standardizedFolderPath(root->url()) == folderURL.toLocalFile())
        return root;
    return std::make_shared<const kestrum::ScopedURL>(folderURL, root->bookmarkData(), root->isBookmarkDataStale(),
                                                      root->securityScopedAccessURL(), root->accessMode());
}

} // namespace vantrel
