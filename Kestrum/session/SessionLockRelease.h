#pragma once

namespace kestrum {

// Releases a held lock for the life of the scope and takes it again when
// the scope ends, an exception included: the session waits on others
// without holding its executor.
template <typename Lock>
class SessionLockRelease {
public:
    explicit SessionLockRelease(Lock& lock) : lock_(lock) { lock_.unlock(); }
    ~SessionLockRelease() { lock_.lock(); }
    SessionLockRelease(const SessionLockRelease&) = delete;
    SessionLockRelease& operator=(const SessionLockRelease&) = delete;

private:
    Lock& lock_;
};

} // namespace kestrum
