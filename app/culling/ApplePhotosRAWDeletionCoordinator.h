#pragma once

#include "platform/ApplePhotosReplacementEligibility.h"
#include "platform/PhotosLibrary.h"

#include "Kestrum/activity/MediaActivityEntry.h"
#include "Kestrum/model/CullableRef.h"
#include "Kestrum/sessionmodel/SessionCullable.h"
#include "Kestrum/xmp/XMPPayload.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kestrum {
class MediaActivityLog;
class MediaMetadataOverlayStore;
class MediaSession;
} // namespace kestrum

namespace vantrel {

namespace persistence {
class PhotoStateStore;
}

class TabContext;

// Replaces photo library RAW+processed items by processed-only items and
// carries the application's own state of each item over: its overlay,
// photo state and custom order position, one activity entry per item, and
// the open tab brought over to the new identifiers. Stateless; GUI thread.
class ApplePhotosRAWDeletionCoordinator {
public:
    using RefMapping = std::vector<std::pair<kestrum::CullableRef, kestrum::CullableRef>>;

    // What a run needs of the application.
    struct Context {
        std::shared_ptr<PhotosLibrary> photosLibrary;
        std::shared_ptr<kestrum::MediaMetadataOverlayStore> metadataOverlayStore;
        std::shared_ptr<persistence::PhotoStateStore> photoStateStore;
        std::shared_ptr<kestrum::MediaActivityLog> activityLog;
        // Lets the full view swap the items it shows (old ref, new ref).
        std::function<void(const RefMapping&, const std::shared_ptr<TabContext>&)> replaceFullViewRefs;
        // Brings the tab's projection up to date with the session; calls its
        // completion on the GUI thread.
        std::function<void(const std::shared_ptr<TabContext>&, const std::shared_ptr<kestrum::MediaSession>&,
                           std::function<void()>)>
            refreshTab;
    };

    struct SkippedItem {
        kestrum::SessionCullable snapshot;
        ApplePhotosReplacementEligibility reason;
    };
    struct Partition {
        std::vector<kestrum::SessionCullable> eligible;
        std::vector<SkippedItem> skipped;
    };

    // Which items qualify, from one library lookup; both lists keep the
    // target order. An item the library does not return is skipped as not a
    // still image.
    static Partition partition(const std::vector<kestrum::SessionCullable>& snapshots, PhotosLibrary& library);

    // "Delete CR3" for one item whose RAW has that extension, else
    // "Delete RAW".
    static QString menuTitle(const std::vector<kestrum::SessionCullable>& snapshots);

    // Runs the replacement of the (eligible) items of the tab and hands its
    // result to `done` on the GUI thread. Nothing is touched and an empty
    // result is given when the tab has no session, its source is not the
    // photo library or there are no items. `progress` is called from the
    // library's thread.
    static void perform(std::vector<kestrum::SessionCullable> snapshots, std::shared_ptr<TabContext> tab,
                        Context context, PhotosLibrary::ProgressHandler progress,
                        std::function<void(ApplePhotosBulkReplacementResult)> done);

    // The activity entries of a run, one per item in order.
    static std::vector<kestrum::MediaActivityEntry>
    activityEntries(const std::vector<kestrum::SessionCullable>& snapshots,
                    const ApplePhotosBulkReplacementResult& result, const QDateTime& startedAt,
                    const QDateTime& finishedAt);

    // Moves the application's state of a replaced item to its replacement:
    // the overlay (the persisted payload when there is one, else the stored
    // overlay) and the photo state with its custom order positions. Blocking;
    // throws the first failure.
    static void migrateAppState(const QString& oldIdentifier, const QString& newIdentifier,
                                kestrum::MediaMetadataOverlayStore* overlayStore,
                                const QHash<QString, kestrum::XMPPayload>& persistedPayloads,
                                persistence::PhotoStateStore* photoStateStore);
};

} // namespace vantrel
