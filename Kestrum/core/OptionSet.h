#pragma once

// A set of flags over one signed 64-bit integer, shared by every flag-set
// value type. A type derives from OptionSet<Self>, inherits its constructors
// and declares its members as static constants:
//
//     struct MediaEndpointCapabilities : OptionSet<MediaEndpointCapabilities> {
//         using OptionSet::OptionSet;
//         static const MediaEndpointCapabilities trash;
//     };
//     inline constexpr MediaEndpointCapabilities MediaEndpointCapabilities::trash{2};
//
// Two sets are equal when their raw integers are equal. `contains` with a set
// of several members asks for all of them. The union is spelled `|` (and
// `unionWith`): "union" is a keyword.

#include <QtGlobal>

#include <initializer_list>

namespace kestrum {

template <typename Self> class OptionSet {
public:
    constexpr OptionSet() = default;
    constexpr explicit OptionSet(qint64 rawValue) : rawValue_(rawValue) {}
    constexpr OptionSet(std::initializer_list<Self> members)
    {
        for (const auto& member : members)
            rawValue_ |= member.rawValue();
    }

    constexpr qint64 rawValue() const { return rawValue_; }
    constexpr bool isEmpty() const { return rawValue_ == 0; }

    // True when every member of `members` is present (so also for the empty set).
    constexpr bool contains(Self members) const { return (rawValue_ & members.rawValue()) == members.rawValue(); }
    constexpr bool isSubsetOf(Self other) const { return other.contains(self()); }
    constexpr bool isSupersetOf(Self other) const { return contains(other); }
    constexpr bool isStrictSubsetOf(Self other) const { return isSubsetOf(other) && rawValue_ != other.rawValue(); }
    constexpr bool isStrictSupersetOf(Self other) const { return other.isStrictSubsetOf(self()); }
    constexpr bool isDisjointWith(Self other) const { return (rawValue_ & other.rawValue()) == 0; }

    constexpr Self unionWith(Self other) const { return Self(rawValue_ | other.rawValue()); }
    constexpr Self intersection(Self other) const { return Self(rawValue_ & other.rawValue()); }
    constexpr Self symmetricDifference(Self other) const { return Self(rawValue_ ^ other.rawValue()); }
    constexpr Self subtracting(Self other) const { return Self(rawValue_ & ~other.rawValue()); }

    constexpr void insert(Self members) { rawValue_ |= members.rawValue(); }
    constexpr void remove(Self members) { rawValue_ &= ~members.rawValue(); }

    friend constexpr Self operator|(Self a, Self b) { return a.unionWith(b); }
    friend constexpr Self operator&(Self a, Self b) { return a.intersection(b); }
    friend constexpr Self operator^(Self a, Self b) { return a.symmetricDifference(b); }
    friend constexpr bool operator==(const Self& a, const Self& b) { return a.rawValue() == b.rawValue(); }

private:
    constexpr Self self() const { return Self(rawValue_); }

    qint64 rawValue_ = 0;
};

} // namespace kestrum
