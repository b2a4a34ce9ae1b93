#pragma once

#include "Kestrum/model/ColorLabel.h"

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <optional>

namespace kestrum {

// One line of a selection file: an item named by its file name, and
// optionally the item's rating, colour label, flag and favourite state.
struct SelectionFileEntry {
    SelectionFileEntry() = default;
    // Stores `identifier` trimmed of white space and line breaks at both
    // ends and every other value as given.
    explicit SelectionFileEntry(const QString& identifier, std::optional<std::int64_t> rating = std::nullopt,
                                std::optional<ColorLabel> colorLabel = std::nullopt,
                                std::optional<bool> isFlagged = std::nullopt,
                                std::optional<bool> isFavorite = std::nullopt);

    QString identifier;                 // the item's file name as written or read
    std::optional<std::int64_t> rating; // XMP rating; any integer
    std::optional<ColorLabel> colorLabel;
    std::optional<bool> isFlagged;
    std::optional<bool> isFavorite;

    // The last path component of the identifier ("a/b/IMG_1.JPG" gives
    // "IMG_1.JPG"); empty for a blank identifier.
    QString fileName() const;
    // The file name without its extension ("IMG_1").
    QString baseName() const;

    // Every field; the identifier by canonical equivalence.
    friend bool operator==(const SelectionFileEntry& a, const SelectionFileEntry& b);
};

// Feeds the five fields in order; an absent value feeds 0, a present one 1
// and then the value; a colour label feeds its raw text.
size_t qHash(const SelectionFileEntry& entry, size_t seed = 0) noexcept;

// Keys "identifier", "rating", "colorLabel" (its raw text), "isFlagged",
// "isFavorite"; absent values write no key and a missing key reads as
// absent. The identifier is required and decoded unchanged (untrimmed).
void to_json(nlohmann::json& json, const SelectionFileEntry& entry);
void from_json(const nlohmann::json& json, SelectionFileEntry& entry);

} // namespace kestrum

template <> struct std::hash<kestrum::SelectionFileEntry> {
    size_t operator()(const kestrum::SelectionFileEntry& entry) const noexcept { return kestrum::qHash(entry); }
};
