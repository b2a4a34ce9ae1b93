#pragma once

// Helpers for tests that listen to an endpoint's change signals.

#include "Kestrum/core/Channel.h"
#include "Kestrum/endpoint/MediaEndpointChangeSignal.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <stop_token>
#include <thread>
#include <vector>

namespace kestrum {

inline const char* kindName(MediaEndpointChangeSignal::Kind kind)
{
    using K = MediaEndpointChangeSignal::Kind;
    switch (kind) {
    case K::cullablesMayHaveChanged:
        return "cullablesMayHaveChanged";
    case K::reset:
        return "reset";
    case K::cullableRefsMayHaveChanged:
        return "cullableRefsMayHaveChanged";
    case K::cullableMetadataRefsMayHaveChanged:
        return "cullableMetadataRefsMayHaveChanged";
    case K::loadedCullablesMayHaveChanged:
        return "loadedCullablesMayHaveChanged";
    case K::loadedCullableMetadataMayHaveChanged:
        return "loadedCullableMetadataMayHaveChanged";
    case K::detailsMayHaveChanged:
        return "detailsMayHaveChanged";
    case K::containersMayHaveChanged:
        return "containersMayHaveChanged";
    case K::attributedToMutation:
        return "attributedToMutation";
    }
    return "?";
}

inline void PrintTo(const MediaEndpointChangeSignal& signal, std::ostream* os)
{
    *os << kindName(signal.kind());
    if (signal.kind() == MediaEndpointChangeSignal::Kind::attributedToMutation) {
        *os << "(" << signal.mutationID()->rawValue.toString().toStdString() << ", ";
        PrintTo(*signal.attributedSignal(), os);
        *os << ")";
        return;
    }
    if (signal.refs().empty())
        return;
    *os << "[";
    for (const auto& ref : signal.refs())
        *os << " " << ref.rawValue.toStdString();
    *os << " ]";
}

namespace testing_support {

// Every signal that arrives until `quiet` passes without one (after the
// first, or `firstWithin` when none comes).
inline std::vector<MediaEndpointChangeSignal>
collectSignals(ChannelReceiver<MediaEndpointChangeSignal>& receiver,
               std::chrono::milliseconds firstWithin = std::chrono::milliseconds(3000),
               std::chrono::milliseconds quiet = std::chrono::milliseconds(300))
{
    using Clock = std::chrono::steady_clock;
    std::vector<MediaEndpointChangeSignal> received;
    auto deadline = Clock::now() + firstWithin;
    while (Clock::now() < deadline) {
        if (auto signal = receiver.tryNext()) {
            received.push_back(std::move(*signal));
            deadline = Clock::now() + quiet;
            continue;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return received;
}

// The next signal, waiting at most `timeout`: nothing when the channel has
// ended or nothing came in time.
inline std::optional<MediaEndpointChangeSignal> nextSignal(ChannelReceiver<MediaEndpointChangeSignal>& receiver,
                                                           std::chrono::milliseconds timeout)
{
    std::stop_source expired;
    std::jthread timer([&expired, timeout](std::stop_token cancelled) {
        std::mutex mutex;
        std::condition_variable_any wake;
        std::unique_lock lock(mutex);
        if (!wake.wait_for(lock, cancelled, timeout, [] { return false; }))
            expired.request_stop();
    });
    return receiver.next(expired.get_token());
}

} // namespace testing_support

} // namespace kestrum
