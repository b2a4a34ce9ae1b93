#pragma once

#include "app/state/BinRoutingBasis.h"

#include "Kestrum/model/ColorLabel.h"

#include <QHashFunctions>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <vector>

namespace kestrum {
class Preferences;
}

namespace vantrel {

// The metadata condition that routes items into a bin: one case with its
// value. Built only through the four case constructors, so values of the
// other cases never differ between equal conditions.
class BinRoutingState {
public:
    enum class Kind { rating, colorLabel, flagged, favorite };

    // Default-built: an unrated condition (rating 0).
    BinRoutingState() = default;

    // -1 rejected, 0 unrated, 1 to 5 stars; any integer is kept.
    static BinRoutingState rating(std::int64_t rating);
    // `none` is a condition like the others: items without a label.
    static BinRoutingState colorLabel(kestrum::ColorLabel label);
    static BinRoutingState flagged(bool isFlagged);
    static BinRoutingState favorite(bool isFavorite);

    Kind kind() const { return kind_; }
    // The value of the condition's own case; the others read their defaults.
    std::int64_t ratingValue() const { return rating_; }
    kestrum::ColorLabel colorLabelValue() const { return colorLabel_; }
    bool booleanValue() const { return boolean_; }

    // The basis of the same kind (`flagged` belongs to `flag`).
    BinRoutingBasis basis() const;

    // Localized: "Rejected" (any rating below 0), "Unrated", "1 Star",
    // "n Stars", "No Label", the label's current display name (custom names
    // from `preferences`), "Flagged"/"Unflagged", "Favorited"/"Not
    // Favorited".
    QString title(const kestrum::Preferences& preferences) const;

    friend bool operator==(const BinRoutingState&, const BinRoutingState&) = default;

private:
    Kind kind_ = Kind::rating;
    std::int64_t rating_ = 0;
    kestrum::ColorLabel colorLabel_ = kestrum::ColorLabel::none;
    bool boolean_ = false;
};

// The values an editor offers for a basis, in order: ratings -1 to 5;
// the colour labels in declaration order, `none` last; true, then false.
std::vector<BinRoutingState> routingValues(BinRoutingBasis basis);

// Over the case and its value; a colour label by its stored text.
size_t qHash(const BinRoutingState& state, size_t seed = 0) noexcept;

// One member named after the case ("rating", "colorLabel", "flagged",
// "favorite") holding {"_0": value}: an integer, the label's stored text
// ("" for none) or a boolean. Decoding throws DecodingError: typeMismatch
// "Invalid number of keys found, expected one." unless exactly one case
// member is present (other members are ignored), keyNotFound without "_0",
// and the usual errors for a value of the wrong shape.
void to_json(nlohmann::json& json, const BinRoutingState& state);
void from_json(const nlohmann::json& json, BinRoutingState& state);

} // namespace vantrel

template <> struct std::hash<vantrel::BinRoutingState> {
    size_t operator()(const vantrel::BinRoutingState& state) const noexcept { return vantrel::qHash(state); }
};
