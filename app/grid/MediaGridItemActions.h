#pragma once

#include "Kestrum/model/ColorLabel.h"

#include <QtGlobal>

#include <functional>

namespace vantrel {

struct MediaGridItemPresentation;

// The item commands a cell's controls call; the host fills them with the
// application's culling commands. Each does nothing by default.
struct MediaGridItemActions {
    std::function<void(const MediaGridItemPresentation&, qint64 rating)> setRating = [](const auto&, qint64) {};
    std::function<void(const MediaGridItemPresentation&, kestrum::ColorLabel)> setColorLabel =
        [](const auto&, kestrum::ColorLabel) {};
    std::function<void(const MediaGridItemPresentation&)> toggleFlag = [](const auto&) {};
    std::function<void(const MediaGridItemPresentation&)> toggleFavorite = [](const auto&) {};
    std::function<void(const MediaGridItemPresentation&)> toggleReject = [](const auto&) {};
    std::function<void(const MediaGridItemPresentation&)> unlock = [](const auto&) {};
    std::function<void(const MediaGridItemPresentation&)> toggleStackExpansion = [](const auto&) {};
};

} // namespace vantrel
