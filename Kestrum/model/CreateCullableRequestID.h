#pragma once

#include <QHash>
#include <QString>

#include <functional>

namespace kestrum {

// Ties the entries of a creation or move result to the request they answer.
// Chosen by the caller, unique within one call. Compared exactly.
struct CreateCullableRequestID {
    QString rawValue;

    friend bool operator==(const CreateCullableRequestID&, const CreateCullableRequestID&) = default;
};

inline size_t qHash(const CreateCullableRequestID& id, size_t seed = 0) noexcept
{
    return qHash(id.rawValue, seed);
}

} // namespace kestrum

template <> struct std::hash<kestrum::CreateCullableRequestID> {
    size_t operator()(const kestrum::CreateCullableRequestID& id) const noexcept { return kestrum::qHash(id); }
};
