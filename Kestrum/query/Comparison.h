#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QHashFunctions>

#include <functional>

namespace kestrum {

// How an item's value (the left operand) compares with a filter's value
// (the right one). Stored by the case names.
KESTRUM_ENUM(Comparison, eq, neq, gt, lt, gte, lte)

// Whether `left` stands in the relation to `right`: `gt` is left > right,
// `lte` left <= right, and so on.
template <typename T> bool evaluate(Comparison comparison, const T& left, const T& right)
{
    switch (comparison) {
    case Comparison::eq:
        return left == right;
    case Comparison::neq:
        return !(left == right);
    case Comparison::gt:
        return left > right;
    case Comparison::lt:
        return left < right;
    case Comparison::gte:
        return left >= right;
    case Comparison::lte:
        return left <= right;
    }
    return false;
}

inline size_t qHash(Comparison comparison, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(comparison), seed);
}

} // namespace kestrum

template <> struct std::hash<kestrum::Comparison> {
    size_t operator()(kestrum::Comparison comparison) const noexcept { return kestrum::qHash(comparison); }
};
