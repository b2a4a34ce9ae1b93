#pragma once

#include <QHash>
#include <QUuid>

#include <functional>

namespace vantrel {

// The identity of one shown entry for the whole life of a tab's store:
// always a fresh random UUID, never derived from a ref.
struct BrowserItemID {
    QUuid rawValue = QUuid::createUuid();

    friend bool operator==(const BrowserItemID&, const BrowserItemID&) = default;
};

inline size_t qHash(const BrowserItemID& id, size_t seed = 0) noexcept
{
    return qHash(id.rawValue, seed);
}

} // namespace vantrel

template <> struct std::hash<vantrel::BrowserItemID> {
    size_t operator()(const vantrel::BrowserItemID& id) const noexcept { return vantrel::qHash(id); }
};
