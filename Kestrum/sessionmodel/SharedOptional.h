#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace kestrum {

// An optional value kept in one shared box: copying shares the box, and a
// write through non-const access first copies the value when another holder
// shares it. Reads behave as std::optional's do.
//
// Items hold their details this way: a details value is several kilobytes,
// sessions hold tens of thousands of items and hand out copies of all of
// them in every update, and an item without details costs one pointer.
//
// As with any copy-on-write holder, non-const access (operator->, operator*,
// value() on a non-const object) detaches even when it only reads; read
// through a const reference where that matters. A reference obtained from
// non-const access is valid until the holder is next copied or assigned.
template <typename T>
class SharedOptional {
public:
    using value_type = T;

    SharedOptional() noexcept = default;
    SharedOptional(std::nullopt_t) noexcept {}
    SharedOptional(const T& value) : box_(std::make_shared<T>(value)) {}
    SharedOptional(T&& value) : box_(std::make_shared<T>(std::move(value))) {}
    SharedOptional(const std::optional<T>& value)
    {
        if (value)
            box_ = std::make_shared<T>(*value);
    }
    SharedOptional(std::optional<T>&& value)
    {
        if (value)
            box_ = std::make_shared<T>(std::move(*value));
    }

    // A copy of the value as a std::optional.
    operator std::optional<T>() const { return toOptional(); }
    std::optional<T> toOptional() const { return box_ ? std::optional<T>(*box_) : std::nullopt; }

    bool has_value() const noexcept { return box_ != nullptr; }
    explicit operator bool() const noexcept { return has_value(); }

    const T& operator*() const { return *box_; }
    T& operator*() { return mutableValue(); }
    const T* operator->() const { return box_.get(); }
    T* operator->() { return &mutableValue(); }

    const T& value() const
    {
        if (!box_)
            throw std::bad_optional_access();
        return *box_;
    }
    T& value()
    {
        if (!box_)
            throw std::bad_optional_access();
        return mutableValue();
    }

    void reset() noexcept { box_.reset(); }
    template <typename... Args>
    T& emplace(Args&&... args)
    {
        box_ = std::make_shared<T>(std::forward<Args>(args)...);
        return *box_;
    }

    // Both absent, or both present with equal values.
    friend bool operator==(const SharedOptional& a, const SharedOptional& b)
    {
        if (a.box_ == b.box_)
            return true;
        if (!a.box_ || !b.box_)
            return false;
        return *a.box_ == *b.box_;
    }
    friend bool operator==(const SharedOptional& a, std::nullopt_t) noexcept { return !a.box_; }

private:
    T& mutableValue()
    {
        if (box_.use_count() > 1)
            box_ = std::make_shared<T>(std::as_const(*box_));
        return *box_;
    }

    std::shared_ptr<T> box_;
};

} // namespace kestrum
