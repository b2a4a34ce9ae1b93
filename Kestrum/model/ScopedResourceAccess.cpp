#include "Kestrum/model/ScopedResourceAccess.h"

namespace kestrum {

namespace {

class SystemScopedResourceAccess final : public ScopedResourceAccess {
public:
    bool startAccessing(const QUrl&) const override { return true; }
    void stopAccessing(const QUrl&) const noexcept override {}
};

} // namespace

ScopedResourceAccess::~ScopedResourceAccess() = default;

std::shared_ptr<const ScopedResourceAccess> ScopedResourceAccess::system()
{
    static const auto instance = std::make_shared<const SystemScopedResourceAccess>();
    return instance;
}

} // namespace kestrum
