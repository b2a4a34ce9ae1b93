#pragma once

// A three-state field of a patch: set to a value, leave unchanged, or delete.
//
// JSON form (the keyed form of an enumeration with payloads):
//   {"set":{"_0":value}}   {"unchanged":{}}   {"delete":{}}

#include "Kestrum/core/Json.h"

#include <optional>
#include <utility>

namespace kestrum {

template <typename T>
class PatchValue {
public:
    // `remove` is the "delete" case (a C++ keyword).
    enum class Kind { set, unchanged, remove };

    PatchValue() = default;  // unchanged

    static PatchValue set(T value) { return PatchValue(Kind::set, std::move(value)); }
    static PatchValue unchanged() { return PatchValue(); }
    static PatchValue remove() { return PatchValue(Kind::remove, std::nullopt); }

    // `set` for a present value, `delete` for an absent one.
    static PatchValue fromOptional(std::optional<T> value)
    {
        return value ? set(std::move(*value)) : remove();
    }

    Kind kind() const { return kind_; }
    bool isSet() const { return kind_ == Kind::set; }
    bool isUnchanged() const { return kind_ == Kind::unchanged; }
    bool isDelete() const { return kind_ == Kind::remove; }

    // The carried value; only meaningful for `set`.
    const T& value() const { return *value_; }
    const T* valueIfSet() const { return value_ ? &*value_ : nullptr; }

    // Applies the patch to a current optional value.
    std::optional<T> applied(std::optional<T> current) const
    {
        switch (kind_) {
        case Kind::set: return value_;
        case Kind::remove: return std::nullopt;
        case Kind::unchanged: break;
        }
        return current;
    }

    friend bool operator==(const PatchValue&, const PatchValue&) = default;

private:
    PatchValue(Kind kind, std::optional<T> value) : kind_(kind), value_(std::move(value)) {}

    Kind kind_ = Kind::unchanged;
    std::optional<T> value_;
};

template <typename T, typename J>
void to_json(J& j, const PatchValue<T>& patch)
{
    switch (patch.kind()) {
    case PatchValue<T>::Kind::set:
        j = J::object();
        j["set"]["_0"] = patch.value();
        return;
    case PatchValue<T>::Kind::unchanged:
        j = J{{"unchanged", J::object()}};
        return;
    case PatchValue<T>::Kind::remove:
        j = J{{"delete", J::object()}};
        return;
    }
}

template <typename T, typename J>
void from_json(const J& j, PatchValue<T>& patch)
{
    if (!j.is_object() || j.size() != 1)
        throwTypeMismatch("object with one case", j.type_name());
    const auto entry = j.begin();
    const auto& key = entry.key();
    const J& payload = entry.value();
    if (!payload.is_object())
        throwTypeMismatch("object", payload.type_name());
    if (key == "set") {
        patch = PatchValue<T>::set(requiredField<T>(payload, "_0"));
    } else if (key == "unchanged") {
        patch = PatchValue<T>::unchanged();
    } else if (key == "delete") {
        patch = PatchValue<T>::remove();
    } else {
        throw DecodingError(DecodingError::Kind::dataCorrupted,
                            QStringLiteral("unknown patch case \"%1\"").arg(QString::fromStdString(key)));
    }
}

} // namespace kestrum
