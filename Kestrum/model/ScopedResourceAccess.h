#pragma once

#include <QUrl>

#include <memory>

namespace kestrum {

// Starting and stopping scoped access to a user-chosen location, as
// ScopedURL does in its securityScoped mode. Linux grants a process access
// by file permissions alone, so the system implementation is a pair of
// balanced no-ops whose start reports success; the interface lets a holder
// (or a test) observe or refuse access.
class ScopedResourceAccess {
public:
    virtual ~ScopedResourceAccess();

    // True when access to `url` was granted.
    virtual bool startAccessing(const QUrl& url) const = 0;
    // Releases one successful start on `url`. Must not throw.
    virtual void stopAccessing(const QUrl& url) const noexcept = 0;

    // The process's implementation: stateless, shared, safe from any thread.
    static std::shared_ptr<const ScopedResourceAccess> system();

protected:
    ScopedResourceAccess() = default;
    ScopedResourceAccess(const ScopedResourceAccess&) = default;
    ScopedResourceAccess& operator=(const ScopedResourceAccess&) = default;
};

} // namespace kestrum
