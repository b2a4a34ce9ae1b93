#include "Kestrum/model/MediaEndpointConnectionState.h"

#include <QHash>

namespace kestrum {

QString MediaEndpointConnectionState::connectionNotice() const
{
    return reason_ ? reason_->connectionNotice() : tr("Connected");
}

size_t qHash(const MediaEndpointConnectionState& state, size_t seed) noexcept
{
    const auto& reason = state.disconnectionReason();
    return reason ? qHashMulti(seed, 1, *reason) : ::qHash(0, seed);
}

} // namespace kestrum
