#pragma once

#include "Kestrum/core/EnumNames.h"
#include "Kestrum/model/ScopedResourceAccess.h"

#include <QByteArray>
#include <QHash>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace kestrum {

// A location in the file system that the user chose (a source folder, a
// saved folder, an ingest or workflow destination, a code-replacement file),
// with the bookmark data from which it is found again after a relaunch, the
// bookmark's staleness and how access to it is taken.
//
// An immutable object shared by reference (std::shared_ptr<const ScopedURL>):
// all fields are fixed at construction, so it may be read from any thread.
// It has no equality of its own; two objects for one location are two
// objects. It counts no accesses: every start is matched by the caller's own
// stop, and releasing the object does not stop access a holder started.
//
// A holder deriving a ScopedURL for a subfolder passes the parent's bookmark
// data, staleness, access URL and mode, and changes only `url`.
class ScopedURL {
public:
    // How access to securityScopedAccessURL() is taken; stored by its raw
    // text ("securityScoped", "direct"), case-sensitive.
    KESTRUM_NESTED_ENUM(AccessMode, securityScoped, direct)

    // Never fails. When `securityScopedAccessURL` is given it is used as is
    // and the bookmark is not resolved. Otherwise present bookmark data is
    // resolved: on success its location becomes the access URL and the
    // staleness is `isBookmarkDataStale` OR the resolution's; on failure the
    // error is dropped and `url` is the access URL. `url` itself is never
    // replaced. `access` defaults to ScopedResourceAccess::system().
    ScopedURL(QUrl url, std::optional<QByteArray> bookmarkData, bool isBookmarkDataStale,
              std::optional<QUrl> securityScopedAccessURL, AccessMode accessMode,
              std::shared_ptr<const ScopedResourceAccess> access = nullptr);

    ScopedURL(const ScopedURL&) = delete;
    ScopedURL& operator=(const ScopedURL&) = delete;

    // A ScopedURL made from stored bookmark data alone: url() and
    // securityScopedAccessURL() are the resolved location, the staleness the
    // resolution's. Throws ScopedURLBookmarkError when the data cannot be
    // resolved; the bookmark is resolved once.
    static std::shared_ptr<const ScopedURL>
    resolvingBookmark(const QByteArray& bookmarkData, AccessMode accessMode,
                      std::shared_ptr<const ScopedResourceAccess> access = nullptr);

    // Bookmark data for an existing local location. Both modes make the same
    // data here: access on Linux is granted by file permissions, so there is
    // no security scope to record. Throws ScopedURLBookmarkError.
    static QByteArray makeBookmarkData(const QUrl& location, AccessMode accessMode);

    const QUrl& url() const { return url_; }
    const QUrl& securityScopedAccessURL() const { return securityScopedAccessURL_; }
    const std::optional<QByteArray>& bookmarkData() const { return bookmarkData_; }
    bool isBookmarkDataStale() const { return isBookmarkDataStale_; }
    AccessMode accessMode() const { return accessMode_; }

    // direct: true without any call. securityScoped: whether access to
    // securityScopedAccessURL() was granted.
    bool startAccessing() const;
    // securityScoped: releases access to securityScopedAccessURL(); call it
    // only after an own successful startAccessing(). direct: does nothing.
    void stopAccessing() const;

    // Runs `body(url())` while access is held and returns its result or lets
    // its exception through. In securityScoped mode access is started first
    // and, if that succeeded, stopped afterwards even when `body` throws; a
    // refused start is not reported (the body runs without access and no
    // stop follows). Direct mode makes no start or stop.
    template <typename Body> decltype(auto) withSecurityScopedAccess(Body&& body) const
    {
        const bool scoped = accessMode_ == AccessMode::securityScoped;
        const StopOnExit stop{*this, scoped && access_->startAccessing(securityScopedAccessURL_)};
        return std::invoke(std::forward<Body>(body), url_);
    }

private:
    ScopedURL(QUrl url, QUrl accessURL, std::optional<QByteArray> bookmarkData, bool isBookmarkDataStale,
              AccessMode accessMode, std::shared_ptr<const ScopedResourceAccess> access);

    struct StopOnExit {
        const ScopedURL& owner;
        bool active;
        StopOnExit(const ScopedURL& owner, bool active) : owner(owner), active(active) {}
        StopOnExit(const StopOnExit&) = delete;
        StopOnExit& operator=(const StopOnExit&) = delete;
        ~StopOnExit()
        {
            if (active)
                owner.access_->stopAccessing(owner.securityScopedAccessURL_);
        }
    };

    QUrl url_;
    QUrl securityScopedAccessURL_;
    std::optional<QByteArray> bookmarkData_;
    bool isBookmarkDataStale_ = false;
    AccessMode accessMode_ = AccessMode::direct;
    std::shared_ptr<const ScopedResourceAccess> access_;
};

// Hashed by the raw text, as it is stored.
inline size_t qHash(ScopedURL::AccessMode mode, size_t seed = 0) noexcept
{
    return qHash(toString(mode), seed);
}

} // namespace kestrum
