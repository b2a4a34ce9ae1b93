#pragma once

// The eight file labels. The raw value is the label number stored for a
// file; here a file's label lives among its tags (the `user.xdg.tags`
// extended attribute), as the tag named after its colour.

#include <QHash>
#include <QStringList>
#include <QtGlobal>

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <optional>

class QUrl;

namespace kestrum {

enum class ColorLabel;

enum class FinderLabel { none = 0, gray = 1, green = 2, purple = 3, blue = 4, yellow = 5, red = 6, orange = 7 };

// In label-number order: a label's position is its number.
inline constexpr std::array<FinderLabel, 8> allFinderLabels{
    FinderLabel::none, FinderLabel::gray,   FinderLabel::green, FinderLabel::purple,
    FinderLabel::blue, FinderLabel::yellow, FinderLabel::red,   FinderLabel::orange};

// The label number.
constexpr int rawValue(FinderLabel label)
{
    return static_cast<int>(label);
}

// The label with that number; nothing outside 0 to 7.
std::optional<FinderLabel> finderLabelFromRawValue(qint64 labelNumber);

// The label with that number; `none` when absent or outside 0 to 7.
FinderLabel finderLabelFromLabelNumber(std::optional<qint64> labelNumber);

FinderLabel finderLabelFromColorLabel(ColorLabel colorLabel);

// The label a file's tags name: the first tag that is either "<anything>\n<1…7>"
// or a colour word ("Red", "grey", …, any letter case) decides; `none` when
// no tag does.
FinderLabel finderLabelFromTagNames(const QStringList& tagNames);

// The label of a local file, read from its tags. Never fails: a file that
// can't be read, has no tags, or isn't local reads as `none`.
FinderLabel readFinderLabel(const QUrl& fileURL);

// Sets the label of a local file: the colour tag among its tags is replaced
// by the label's ("Red", …), or removed for `none`; other tags stay in order.
// Throws FinderLabelError when the file isn't local or its tags can't be
// read or written.
void applyFinderLabel(FinderLabel label, const QUrl& fileURL);

inline size_t qHash(FinderLabel label, size_t seed = 0) noexcept
{
    return ::qHash(rawValue(label), seed);
}

// Coded as its label number; decoding a number outside 0 to 7 throws
// DecodingError (dataCorrupted).
void to_json(nlohmann::json& json, FinderLabel label);
void from_json(const nlohmann::json& json, FinderLabel& label);

} // namespace kestrum
