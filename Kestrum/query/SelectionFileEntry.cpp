#include "Kestrum/query/SelectionFileEntry.h"

#include "Kestrum/core/CanonicalText.h"
#include "Kestrum/core/Json.h"
#include "Kestrum/core/TextCompare.h"
#include "Kestrum/query/SelectionFile.h"

#include <utility>

namespace kestrum {

namespace {

template <typename T, typename Feed>
size_t feedOptionalForEntryHash(size_t seed, const std::optional<T>& value, Feed feed)
{
    if (!value)
        return qHashMulti(seed, 0);
    return feed(qHashMulti(seed, 1), *value);
}

} // namespace

SelectionFileEntry::SelectionFileEntry(const QString& identifier, std::optional<std::int64_t> rating,
                                       std::optional<ColorLabel> colorLabel, std::optional<bool> isFlagged,
                                       std::optional<bool> isFavorite)
    : identifier(identifier.trimmed()), rating(rating), colorLabel(colorLabel), isFlagged(isFlagged),
      isFavorite(isFavorite)
{
}

QString SelectionFileEntry::fileName() const
{
    return SelectionFile::fileName(identifier);
}

QString SelectionFileEntry::baseName() const
{
    return SelectionFile::baseName(identifier);
}

bool operator==(const SelectionFileEntry& a, const SelectionFileEntry& b)
{
    return canonicallyEqual(a.identifier, b.identifier) && a.rating == b.rating && a.colorLabel == b.colorLabel &&
           a.isFlagged == b.isFlagged && a.isFavorite == b.isFavorite;
}

size_t qHash(const SelectionFileEntry& entry, size_t seed) noexcept
{
    // Canonically equivalent identifiers are equal, so they hash alike.
    seed = qHashMulti(seed, toNFC(entry.identifier));
    const auto plain = [](size_t s, const auto& value) { return qHashMulti(s, value); };
    seed = feedOptionalForEntryHash(seed, entry.rating, plain);
    seed = feedOptionalForEntryHash(seed, entry.colorLabel,
                                    [](size_t s, ColorLabel label) { return qHashMulti(s, rawValue(label)); });
    seed = feedOptionalForEntryHash(seed, entry.isFlagged, plain);
    return feedOptionalForEntryHash(seed, entry.isFavorite, plain);
}

void to_json(Json& json, const SelectionFileEntry& entry)
{
    json = Json::object();
    json["identifier"] = entry.identifier;
    putOptional(json, "rating", entry.rating);
    putOptional(json, "colorLabel", entry.colorLabel);
    putOptional(json, "isFlagged", entry.isFlagged);
    putOptional(json, "isFavorite", entry.isFavorite);
}

void from_json(const Json& json, SelectionFileEntry& entry)
{
    SelectionFileEntry decoded;
    decoded.identifier = requiredField<QString>(json, "identifier");
    decoded.rating = optionalField<std::int64_t>(json, "rating");
    decoded.colorLabel = optionalField<ColorLabel>(json, "colorLabel");
    decoded.isFlagged = optionalField<bool>(json, "isFlagged");
    decoded.isFavorite = optionalField<bool>(json, "isFavorite");
    entry = std::move(decoded);
}

} // namespace kestrum
