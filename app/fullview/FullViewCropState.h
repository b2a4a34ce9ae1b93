#pragma once

#include "Kestrum/model/CullableRef.h"
#include "app/tabs/TabCallbacks.h"

#include <QRectF>

#include <functional>
#include <memory>
#include <optional>

namespace vantrel {

class TabContext;

// A crop as the full view edits it: a rectangle in fractions of the
// displayed image (after its orientation), the rotation in degrees and the
// displayed image's width over height.
struct FullViewCropValue {
    QRectF rect{0, 0, 1, 1};
    double angle = 0;
    std::optional<double> aspectRatio;

    friend bool operator==(const FullViewCropValue&, const FullViewCropValue&) = default;
};

// The full view's crop editing state. `rect` and `angle` follow the edit
// while it is active; `committedRect` and `committedAngle` are the item's
// stored crop, where an edit starts from.
struct FullViewCropState {
    bool isActive = false;
    QRectF rect{0, 0, 1, 1};
    double angle = 0;
    QRectF committedRect{0, 0, 1, 1};
    double committedAngle = 0;
    std::optional<double> imageAspectRatio;

    friend bool operator==(const FullViewCropState&, const FullViewCropState&) = default;
};

// What a crop write reports back: the saving flag, the tab refresh after the
// write, and the reload of the full view's crop state for the saved item.
struct CropWriteCallbacks {
    std::function<void(bool saving)> setSaving;
    TabRefreshCallback refreshTab;
    std::function<void(const kestrum::CullableRef&, const std::shared_ptr<TabContext>&)> reloadCropState;
};

} // namespace vantrel
