#pragma once

#include "platform/ApplePhotosReplacementEvent.h"
#include "platform/ApplePhotosReplacementResult.h"
#include "platform/PhotosAsset.h"
#include "platform/PhotosCachingImageManager.h"

#include "Kestrum/core/EnumNames.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace vantrel {

// What the user allowed the application to do with the photo library.
KESTRUM_ENUM(PhotosAuthorizationStatus, notDetermined, restricted, denied, authorized, limited)

// The system photo library: its assets, thumbnails through a caching image
// manager, and the replacement of RAW+processed assets by processed-only
// copies. Every call may be made from any thread; the blocking ones
// (fetchAssets, replaceBulk) belong off the GUI thread.
class PhotosLibrary {
public:
    virtual ~PhotosLibrary();

    // Whether this system has a photo library at all.
    virtual bool exists() const = 0;
    virtual PhotosAuthorizationStatus authorizationStatus() const = 0;

    // The assets with these identifiers that the library has, in the
    // library's order; identifiers it does not know are left out.
    virtual std::vector<PhotosAsset> fetchAssets(const QStringList& localIdentifiers) = 0;

    // A new image manager of its own for one owner.
    virtual std::unique_ptr<PhotosCachingImageManager> makeCachingImageManager() = 0;

    // Moves the application's own state of a replaced asset to its
    // replacement (old identifier, new identifier); throws to fail that item.
    using MigrationHook = std::function<void(const QString&, const QString&)>;
    using ProgressHandler = std::function<void(const ApplePhotosReplacementEvent&)>;

    // Replaces every asset of `requests` by a new asset holding only its
    // processed image, in one library change that the user confirms: each
    // asset is staged (snapshotting, exporting, embeddingMetadata; a failure
    // reports stagingFailed and fails that item), then the change is applied
    // for all staged assets (applyingPhotoKitChanges). A refused
    // confirmation gives no successes, the staging failures and
    // `userCancelled`; a failed change fails every staged item. Afterwards
    // each original that can't be found fails with `assetMissing`; for the
    // others the hook runs (migratingAppState; a throw fails the item with
    // `appStateMigrationFailed`) and the item completes. No requests: an
    // empty result at once. `progress` is called from the library's thread.
    virtual ApplePhotosBulkReplacementResult replaceBulk(const std::vector<ApplePhotosReplacementRequest>& requests,
                                                         const MigrationHook& migrateAppState,
                                                         const ProgressHandler& progress) = 0;
};

} // namespace vantrel
