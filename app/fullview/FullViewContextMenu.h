#pragma once

#include "Kestrum/sessionmodel/SessionCullable.h"
#include "app/tabs/TabCallbacks.h"

#include <memory>

namespace vantrel {

class AppState;
class TabContext;

// The full view's item commands that other views share. For now the
// rotation of an item, which the grid's menu runs on its targets.
class FullViewContextMenu {
public:
    enum class RotationDirection { counterClockwise = 0, clockwise = 1 };

    // Whether an item of the tab can be rotated: a source that is not a
    // photo library, and either a video-only item or a source that takes
    // EXIF corrections.
    static bool canRotate(const kestrum::SessionCullable& item, const std::shared_ptr<TabContext>& tab);

    // Rotates the item a quarter turn. Still images are rotated through
    // their EXIF orientation; video-only items are turned by the video
    // player, which is not part of this build, so they are left as they are.
    static void rotateItem(const kestrum::SessionCullable& item, RotationDirection direction, AppState& state,
                           const std::shared_ptr<TabContext>& tab);

    // Records the new orientation on the tab as pending (shown at once) and
    // writes it into the item's files through the tab's session. On success
    // the pending rotation is marked persisted and `refreshTab` brings the
    // tab up to date; on failure the pending rotation is dropped and the
    // reason is recorded as the item's failure message. Nothing without a
    // source that takes EXIF corrections or without a session.
    static void rotateByEXIF(const kestrum::SessionCullable& item, RotationDirection direction,
                             const std::shared_ptr<TabContext>& tab, TabRefreshCallback refreshTab = {});

    // Whether the item holds a video and neither a RAW nor a processed file.
    static bool isVideoOnly(const kestrum::SessionCullable& item);
};

} // namespace vantrel
