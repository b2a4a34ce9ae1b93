#pragma once

#include "Kestrum/renditions/ImageRenditionPreferences.h"
#include "Kestrum/sessionmodel/SessionCullable.h"
#include "app/browser/AutoStackMode.h"
#include "app/browser/BrowserItemID.h"
#include "app/browser/BrowserSnapshot.h"
#include "app/browser/SourceOpenDropItem.h"
#include "app/grid/BinAssignmentBadge.h"
#include "app/grid/GridArrangeStyle.h"
#include "app/grid/GridDragMode.h"
#include "app/grid/MediaGridItemActions.h"
#include "app/grid/MediaGridItemPresentation.h"
#include "app/grid/PhotoStateColors.h"
#include "app/keybindings/KeyGesture.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMenu;
class QWidget;

namespace kestrum {
class MediaEndpoint;
class MediaSession;
} // namespace kestrum

namespace vantrel {

enum class MediaGridNavigationDirection { up, left, down, right };

// The grid's display and behaviour settings for one update.
struct MediaGridConfiguration {
    double minimumCellWidth = 160;
    // The first part of every thumbnail request identity; a change restarts
    // thumbnail work.
    QString thumbnailRequestIdentity = QStringLiteral("grid");
    kestrum::ImageRenditionPreferences thumbnailPreferences{
        kestrum::ImageAssetPreference::rawThenProcessed, kestrum::RawDecodingPreference::embeddedPreview(),
        kestrum::EmbeddedPreviewSelection::smallestSatisfyingTarget,
        kestrum::ProcessedImageDecodingPreference::fullImage, true};
    PhotoStateColors stateColors = PhotoStateColors::defaultColors();
    bool showImageNumbers = false;
    bool isZenMode = false;
    bool isLoupeEnabled = false;
    bool allowsKeyboardInteraction = true;
    bool allowsMetadataEditing = true;
    GridDragMode dragMode = GridDragMode::stackByDefault;
    GridArrangeStyle arrangeStyle = GridArrangeStyle::gapAnimation;
    bool showsSeparateRepresentations = false;
};

// The grid's callbacks into its host. The grid never changes the tab
// itself: it reports here, and the results come back in a later snapshot.
// Every closure may be left empty.
struct MediaGridHandlers {
    // The settled vertical scroll offset.
    std::function<void(double)> scrollOffsetChanged;
    // A focus request whose selection centring ran.
    std::function<void(qint64)> focusRequestHandled;
    // The session items behind dragged entries (by presentation id).
    std::function<std::vector<kestrum::SessionCullable>(const std::vector<QString>&)> dragSnapshots;
    std::function<void(const std::vector<SourceOpenDropItem>&)> openDroppedSources;
    MediaGridItemActions actions;
    // The context menu for a clicked item and the selection; the menu's
    // parent is `parent`, the caller shows and deletes it.
    std::function<QMenu*(const MediaGridItemPresentation& clicked,
                         const std::vector<MediaGridItemPresentation>& selected, std::function<void()> rename,
                         std::function<void(const AutoStackMode&)> autoStack, QWidget* parent)>
        contextMenuProvider;
    // The content of the auto-stack popover; `close` closes it.
    std::function<QWidget*(const AutoStackMode&, std::function<void()> close, QWidget* parent)>
        autoStackPopoverContent;
    std::function<void(const MediaGridItemPresentation&)> openItem;
    std::function<void(const MediaGridItemPresentation&, const QString& newName)> inlineRename;
    std::function<void(const std::vector<MediaGridItemPresentation>&)> presentBatchRename;
    // Dragged items' raw refs onto the target item's raw ref.
    std::function<void(const std::vector<QString>& draggedRawRefs, const QString& targetRawRef)> stackDrop;
    // Dragged presentation ids before the target id (none: at the end), with
    // the section ids of the drop.
    std::function<bool(const std::vector<QString>& draggedIDs, const std::optional<QString>& targetID,
                       const std::vector<QString>& sectionIDs)>
        arrangeDrop;
    std::function<void(const QSet<BrowserItemID>&, const std::optional<BrowserItemID>& anchor)> selectionChanged;
    std::function<void()> itemInteraction;
    std::function<void()> requestSidebarFocus;
    std::function<void(bool)> keyboardFocusChanged;
    std::function<std::optional<MediaGridNavigationDirection>(const KeyGesture&)> navigationDirectionForGesture;
};

// What the host hands the grid on every update: the tab's snapshot, the
// settings, the callbacks and the tab's scroll, focus, badge and source
// state.
struct MediaGridCollection {
    std::shared_ptr<const BrowserSnapshot> presentationSnapshot = std::make_shared<const BrowserSnapshot>();
    MediaGridConfiguration configuration;
    MediaGridHandlers handlers;
    // The snapshot version whose arrival is animated; none: never.
    std::optional<qint64> stackExpansionAnimationVersion;
    double savedScrollOffset = 0;
    qint64 browserScrollResetID = 0;
    qint64 focusRequestID = 0;
    bool centersSelectionOnFocus = false;
    // By presentation id.
    QHash<QString, BinAssignmentBadge> binAssignmentBadges;
    // By the item's raw ref.
    QHash<QString, QString> operationFailureMessages;
    std::shared_ptr<kestrum::MediaSession> mediaSession;
    QUuid sourceTabID;
    std::shared_ptr<kestrum::MediaEndpoint> sourceEndpoint;
};

} // namespace vantrel
