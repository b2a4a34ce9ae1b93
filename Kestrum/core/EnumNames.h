#pragma once

// One mechanism for storing enumerations by their case names.
//
// An enumeration opts in by declaring, in its own namespace, a constexpr
// function `kestrumEnumCases(E*)` that returns an array of EnumCase<E>; ADL
// finds it. KESTRUM_ENUM declares a sequential enumeration together with that
// function, taking the stored names from the case names themselves:
//
//     KESTRUM_ENUM(MediaAssetKind, raw, processed, video)
//
// Enumerations whose stored text differs from the case name, or whose cases
// carry explicit values, write the function by hand:
//
//     enum class ScopedURLMode { securityScoped, direct };
//     constexpr auto kestrumEnumCases(ScopedURLMode*) {
//         return std::array{ kestrum::EnumCase{ScopedURLMode::securityScoped, "securityScoped"}, … };
//     }
//
// toString / enumFromString and the JSON coding then work for every such
// enumeration.

#include <QLatin1String>
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>

namespace kestrum {

template <typename E>
struct EnumCase {
    E value;
    std::string_view name;
};
template <typename E>
EnumCase(E, const char*) -> EnumCase<E>;

template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires { kestrumEnumCases(static_cast<E*>(nullptr)); };

template <NamedEnum E>
constexpr auto enumCases()
{
    return kestrumEnumCases(static_cast<E*>(nullptr));
}

// The stored name of a case; empty for a value outside the table.
template <NamedEnum E>
QString toString(E value)
{
    for (const auto& c : enumCases<E>()) {
        if (c.value == value)
            return QLatin1String(c.name.data(), qsizetype(c.name.size()));
    }
    return {};
}

template <NamedEnum E>
constexpr std::string_view enumName(E value)
{
    for (const auto& c : enumCases<E>()) {
        if (c.value == value)
            return c.name;
    }
    return {};
}

// The case stored under `name` (exact, case-sensitive), or nothing.
template <NamedEnum E>
std::optional<E> enumFromString(QStringView name)
{
    for (const auto& c : enumCases<E>()) {
        if (QLatin1String(c.name.data(), qsizetype(c.name.size())) == name)
            return c.value;
    }
    return std::nullopt;
}

template <NamedEnum E>
std::optional<E> enumFromString(std::string_view name)
{
    for (const auto& c : enumCases<E>()) {
        if (c.name == name)
            return c.value;
    }
    return std::nullopt;
}

namespace detail {

constexpr bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }

constexpr std::size_t countCases(std::string_view list)
{
    std::size_t n = list.empty() ? 0 : 1;
    for (char c : list)
        n += c == ',' ? 1 : 0;
    return n;
}

constexpr std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

template <typename E, std::size_t N>
constexpr std::array<EnumCase<E>, N> sequentialCases(std::string_view list)
{
    std::array<EnumCase<E>, N> out{};
    std::size_t index = 0;
    while (index < N) {
        const auto comma = list.find(',');
        const auto piece = trimmed(list.substr(0, comma));
        out[index] = EnumCase<E>{static_cast<E>(index), piece};
        ++index;
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
    }
    return out;
}

constexpr bool hasNoInitialisers(std::string_view list)
{
    return list.find('=') == std::string_view::npos;
}

} // namespace detail
} // namespace kestrum

#define KESTRUM_ENUM(Name, ...)                                                                   \
    enum class Name { __VA_ARGS__ };                                                              \
    static_assert(::kestrum::detail::hasNoInitialisers(#__VA_ARGS__),                             \
                  "KESTRUM_ENUM takes plain case names; write kestrumEnumCases by hand");         \
    [[maybe_unused]] constexpr auto kestrumEnumCases(Name*)                                       \
    {                                                                                             \
        return ::kestrum::detail::sequentialCases<Name, ::kestrum::detail::countCases(#__VA_ARGS__)>( \
            #__VA_ARGS__);                                                                        \
    }

// The same, for an enumeration declared inside a class.
#define KESTRUM_NESTED_ENUM(Name, ...)                                                            \
    enum class Name { __VA_ARGS__ };                                                              \
    friend constexpr auto kestrumEnumCases(Name*)                                                 \
    {                                                                                             \
        return ::kestrum::detail::sequentialCases<Name, ::kestrum::detail::countCases(#__VA_ARGS__)>( \
            #__VA_ARGS__);                                                                        \
    }
