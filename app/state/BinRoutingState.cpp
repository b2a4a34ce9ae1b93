#include "app/state/BinRoutingState.h"

#include "app/state/ColorLabelDisplayName.h"

#include "Kestrum/core/Json.h"

#include <QCoreApplication>

#include <array>
#include <climits>
#include <string_view>

namespace vantrel {
namespace {

constexpr std::array<std::string_view, 4> binRoutingStateCaseKeys = {"rating", "colorLabel", "flagged", "favorite"};

} // namespace

BinRoutingState BinRoutingState::rating(std::int64_t rating)
{
    BinRoutingState state;
    state.kind_ = Kind::rating;
    state.rating_ = rating;
    return state;
}

BinRoutingState BinRoutingState::colorLabel(kestrum::ColorLabel label)
{
    BinRoutingState state;
    state.kind_ = Kind::colorLabel;
    state.colorLabel_ = label;
    return state;
}

BinRoutingState BinRoutingState::flagged(bool isFlagged)
{
    BinRoutingState state;
    state.kind_ = Kind::flagged;
    state.boolean_ = isFlagged;
    return state;
}

BinRoutingState BinRoutingState::favorite(bool isFavorite)
{
    BinRoutingState state;
    state.kind_ = Kind::favorite;
    state.boolean_ = isFavorite;
    return state;
}

BinRoutingBasis BinRoutingState::basis() const
{
    switch (kind_) {
    case Kind::rating:
        return BinRoutingBasis::rating;
    case Kind::colorLabel:
        return BinRoutingBasis::colorLabel;
    case Kind::flagged:
        return BinRoutingBasis::flag;
    case Kind::favorite:
        return BinRoutingBasis::favorite;
    }
    return BinRoutingBasis::rating;
}

QString BinRoutingState::title(const kestrum::Preferences& preferences) const
{
    switch (kind_) {
    case Kind::rating:
        if (rating_ < 0)
            return QCoreApplication::translate("BinRoutingState", "Rejected");
        if (rating_ == 0)
            return QCoreApplication::translate("BinRoutingState", "Unrated");
        if (rating_ == 1)
            return QCoreApplication::translate("BinRoutingState", "1 Star");
        // The count only picks the plural form; the rating is printed in
        // full.
        return QCoreApplication::translate("BinRoutingState", "%1 Stars", nullptr,
                                           rating_ > INT_MAX ? INT_MAX : int(rating_))
            .arg(rating_);
    case Kind::colorLabel:
        if (colorLabel_ == kestrum::ColorLabel::none)
            return QCoreApplication::translate("BinRoutingState", "No Label");
        return currentDisplayName(colorLabel_, preferences);
    case Kind::flagged:
        return boolean_ ? QCoreApplication::translate("BinRoutingState", "Flagged")
                        : QCoreApplication::translate("BinRoutingState", "Unflagged");
    case Kind::favorite:
        return boolean_ ? QCoreApplication::translate("BinRoutingState", "Favorited")
                        : QCoreApplication::translate("BinRoutingState", "Not Favorited");
    }
    return {};
}

std::vector<BinRoutingState> routingValues(BinRoutingBasis basis)
{
    std::vector<BinRoutingState> values;
    switch (basis) {
    case BinRoutingBasis::rating:
        for (std::int64_t rating = -1; rating <= 5; ++rating)
            values.push_back(BinRoutingState::rating(rating));
        break;
    case BinRoutingBasis::colorLabel:
        for (const auto label : kestrum::allColorLabels)
            values.push_back(BinRoutingState::colorLabel(label));
        break;
    case BinRoutingBasis::flag:
        values = {BinRoutingState::flagged(true), BinRoutingState::flagged(false)};
        break;
    case BinRoutingBasis::favorite:
        values = {BinRoutingState::favorite(true), BinRoutingState::favorite(false)};
        break;
    }
    return values;
}

size_t qHash(const BinRoutingState& state, size_t seed) noexcept
{
    seed = ::qHash(int(state.kind()), seed);
    switch (state.kind()) {
    case BinRoutingState::Kind::rating:
        return ::qHash(qint64(state.ratingValue()), seed);
    case BinRoutingState::Kind::colorLabel:
        return kestrum::qHash(state.colorLabelValue(), seed);
    case BinRoutingState::Kind::flagged:
    case BinRoutingState::Kind::favorite:
        return ::qHash(state.booleanValue(), seed);
    }
    return seed;
}

void to_json(nlohmann::json& json, const BinRoutingState& state)
{
    nlohmann::json payload = nlohmann::json::object();
    switch (state.kind()) {
    case BinRoutingState::Kind::rating:
        payload["_0"] = state.ratingValue();
        break;
    case BinRoutingState::Kind::colorLabel:
        payload["_0"] = state.colorLabelValue();
        break;
    case BinRoutingState::Kind::flagged:
    case BinRoutingState::Kind::favorite:
        payload["_0"] = state.booleanValue();
        break;
    }
    json = nlohmann::json::object();
    json[std::string(binRoutingStateCaseKeys[std::size_t(state.kind())])] = std::move(payload);
}

void from_json(const nlohmann::json& json, BinRoutingState& state)
{
    if (!json.is_object())
        kestrum::throwTypeMismatch("object", json.type_name());
    std::size_t found = 0;
    int count = 0;
    for (std::size_t index = 0; index < binRoutingStateCaseKeys.size(); ++index) {
        if (json.contains(binRoutingStateCaseKeys[index])) {
            found = index;
            ++count;
        }
    }
    if (count != 1)
        throw kestrum::DecodingError(kestrum::DecodingError::Kind::typeMismatch,
                                     QStringLiteral("Invalid number of keys found, expected one."));
    const auto& payload = json.at(binRoutingStateCaseKeys[found]);
    switch (BinRoutingState::Kind(found)) {
    case BinRoutingState::Kind::rating:
        state = BinRoutingState::rating(kestrum::requiredField<std::int64_t>(payload, "_0"));
        break;
    case BinRoutingState::Kind::colorLabel:
        state = BinRoutingState::colorLabel(kestrum::requiredField<kestrum::ColorLabel>(payload, "_0"));
        break;
    case BinRoutingState::Kind::flagged:
        state = BinRoutingState::flagged(kestrum::requiredField<bool>(payload, "_0"));
        break;
    case BinRoutingState::Kind::favorite:
        state = BinRoutingState::favorite(kestrum::requiredField<bool>(payload, "_0"));
        break;
    }
}

} // namespace vantrel
