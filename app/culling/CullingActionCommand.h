#pragma once

#include "Kestrum/model/ColorLabel.h"
#include "Kestrum/model/FinderLabel.h"

#include <variant>

namespace vantrel {

// A culling command with its payload. Every culling control of the grid,
// the list, the full view, the toolbar, the menus and the keyboard ends in
// one of these. Clearing the rating is SetRating 0, clearing the colour
// label SetColorLabel with `none`.
namespace cullingcommand {
struct SetFlag {
    bool value;
    friend bool operator==(const SetFlag&, const SetFlag&) = default;
};
struct SetReject {
    bool value;
    friend bool operator==(const SetReject&, const SetReject&) = default;
};
struct SetFavorite {
    bool value;
    friend bool operator==(const SetFavorite&, const SetFavorite&) = default;
};
struct SetRating {
    int rating;
    friend bool operator==(const SetRating&, const SetRating&) = default;
};
struct ToggleRating {
    int rating;
    friend bool operator==(const ToggleRating&, const ToggleRating&) = default;
};
struct SetColorLabel {
    kestrum::ColorLabel label;
    friend bool operator==(const SetColorLabel&, const SetColorLabel&) = default;
};
struct ToggleColorLabel {
    kestrum::ColorLabel label;
    friend bool operator==(const ToggleColorLabel&, const ToggleColorLabel&) = default;
};
struct SetFinderLabel {
    kestrum::FinderLabel label;
    friend bool operator==(const SetFinderLabel&, const SetFinderLabel&) = default;
};
struct ToggleFlag {
    friend bool operator==(const ToggleFlag&, const ToggleFlag&) = default;
};
struct ToggleReject {
    friend bool operator==(const ToggleReject&, const ToggleReject&) = default;
};
struct ToggleFavorite {
    friend bool operator==(const ToggleFavorite&, const ToggleFavorite&) = default;
};
} // namespace cullingcommand

using CullingActionCommand =
    std::variant<cullingcommand::SetFlag, cullingcommand::SetReject, cullingcommand::SetFavorite,
                 cullingcommand::SetRating, cullingcommand::ToggleRating, cullingcommand::SetColorLabel,
                 cullingcommand::ToggleColorLabel, cullingcommand::SetFinderLabel, cullingcommand::ToggleFlag,
                 cullingcommand::ToggleReject, cullingcommand::ToggleFavorite>;

} // namespace vantrel
