#include "Kestrum/model/ScopedURL.h"

#include "Kestrum/model/ScopedURLBookmark.h"
#include "Kestrum/model/ScopedURLBookmarkError.h"

namespace kestrum {

namespace {

std::shared_ptr<const ScopedResourceAccess> orSystem(std::shared_ptr<const ScopedResourceAccess> access)
{
    return access ? std::move(access) : ScopedResourceAccess::system();
}

} // namespace

ScopedURL::ScopedURL(QUrl url, std::optional<QByteArray> bookmarkData, bool isBookmarkDataStale,
                     std::optional<QUrl> securityScopedAccessURL, AccessMode accessMode,
                     std::shared_ptr<const ScopedResourceAccess> access)
    : url_(std::move(url)), bookmarkData_(std::move(bookmarkData)), isBookmarkDataStale_(isBookmarkDataStale),
      accessMode_(accessMode), access_(orSystem(std::move(access)))
{
    if (securityScopedAccessURL) {
        securityScopedAccessURL_ = std::move(*securityScopedAccessURL);
        return;
    }
    securityScopedAccessURL_ = url_;
    if (!bookmarkData_)
        return;
    try {
        const auto resolution = ScopedURLBookmark::decode(*bookmarkData_).resolve();
        securityScopedAccessURL_ = resolution.url;
        isBookmarkDataStale_ = isBookmarkDataStale || resolution.isStale;
    } catch (const ScopedURLBookmarkError&) {
        // A bookmark that no longer resolves leaves the location as given.
    }
}

ScopedURL::ScopedURL(QUrl url, QUrl accessURL, std::optional<QByteArray> bookmarkData, bool isBookmarkDataStale,
                     AccessMode accessMode, std::shared_ptr<const ScopedResourceAccess> access)
    : url_(std::move(url)), securityScopedAccessURL_(std::move(accessURL)), bookmarkData_(std::move(bookmarkData)),
      isBookmarkDataStale_(isBookmarkDataStale), accessMode_(accessMode), access_(orSystem(std::move(access)))
{
}

std::shared_ptr<const ScopedURL> ScopedURL::resolvingBookmark(const QByteArray& bookmarkData, AccessMode accessMode,
                                                              std::shared_ptr<const ScopedResourceAccess> access)
{
    const auto resolution = ScopedURLBookmark::decode(bookmarkData).resolve();
    // The private constructor is not reachable through make_shared.
    return std::shared_ptr<const ScopedURL>(
        new ScopedURL(resolution.url, resolution.url, bookmarkData, resolution.isStale, accessMode, std::move(access)));
}

QByteArray ScopedURL::makeBookmarkData(const QUrl& location, AccessMode)
{
    return ScopedURLBookmark::make(location).encoded();
}

bool ScopedURL::startAccessing() const
{
    if (accessMode_ == AccessMode::direct)
        return true;
    return access_->startAccessing(securityScopedAccessURL_);
}

void ScopedURL::stopAccessing() const
{
    if (accessMode_ == AccessMode::securityScoped)
        access_->stopAccessing(securityScopedAccessURL_);
}

} // namespace kestrum
