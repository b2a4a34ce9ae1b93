#pragma once

#include <optional>
#include <utility>

namespace kestrum {

// A value read from an item's details: `available` (the value may itself
// be an absent one, when T is optional or a pointer) or `unavailable`
// because the details are not loaded far enough to read it.
template <typename T> class DetailValue {
public:
    static DetailValue available(T value) { return DetailValue(std::move(value)); }
    static DetailValue unavailable() { return DetailValue(); }

    bool isAvailable() const { return value_.has_value(); }
    // Only for an available value.
    const T& value() const { return *value_; }

    friend bool operator==(const DetailValue&, const DetailValue&) = default;

private:
    DetailValue() = default;
    explicit DetailValue(T value) : value_(std::move(value)) {}

    std::optional<T> value_;
};

} // namespace kestrum
