#pragma once

#include "platform/FakePhotosCachingImageManager.h"
#include "platform/PhotosLibrary.h"

#include <QHash>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

namespace vantrel {

// A photo library in memory, for tests. Lookups can be held (they block
// until released) so a test can act while one runs; replacements follow the
// library's steps with outcomes the test scripts. Thread-safe.
class FakePhotosLibrary final : public PhotosLibrary {
public:
    // What happens to one original's albums when it is replaced.
    struct ReplacementAlbums {
        int restoredRegularAlbums = 0;
        QStringList missingAlbumTitles;
        QStringList notWritableAlbumTitles;
        QStringList sharedAlbumTitles;
    };

    ~FakePhotosLibrary() override;

    bool exists() const override { return true; }
    PhotosAuthorizationStatus authorizationStatus() const override;
    std::vector<PhotosAsset> fetchAssets(const QStringList& localIdentifiers) override;
    std::unique_ptr<PhotosCachingImageManager> makeCachingImageManager() override;
    ApplePhotosBulkReplacementResult replaceBulk(const std::vector<ApplePhotosReplacementRequest>& requests,
                                                 const MigrationHook& migrateAppState,
                                                 const ProgressHandler& progress) override;

    void setAuthorizationStatus(PhotosAuthorizationStatus status);
    void addAsset(const PhotosAsset& asset);
    void removeAsset(const QString& localIdentifier);
    std::optional<PhotosAsset> asset(const QString& localIdentifier) const;

    // Every lookup so far, with the identifiers it asked for.
    std::vector<QStringList> lookups() const;
    // How many lookups have returned.
    int completedLookupCount() const;
    // While held, lookups record themselves and then wait for release.
    void holdLookups();
    void releaseLookups();

    // The image manager made last (owned by whoever asked for it).
    FakePhotosCachingImageManager* lastImageManager() const;

    // Replacement script.
    void setStagingFailure(const QString& assetIdentifier, const ApplePhotosReplacementError& error);
    void setUserRefusesConfirmation(bool refuses);
    void setChangeFailure(std::optional<ApplePhotosReplacementError> error);
    void setReplacementAlbums(const QString& assetIdentifier, const ReplacementAlbums& albums);
    // Called inside the library change, before the originals are checked.
    void setDuringChange(std::function<void()> action);
    std::vector<std::vector<ApplePhotosReplacementRequest>> replacementCalls() const;
    // The identifier a replacement of `assetIdentifier` gets.
    static QString replacementIdentifier(const QString& assetIdentifier);

private:
    mutable std::mutex mutex_;
    std::condition_variable lookupsReleased_;
    bool lookupsHeld_ = false;
    PhotosAuthorizationStatus authorizationStatus_ = PhotosAuthorizationStatus::authorized;
    QHash<QString, PhotosAsset> assets_;
    QStringList assetOrder_;
    std::vector<QStringList> lookups_;
    int completedLookups_ = 0;
    FakePhotosCachingImageManager* lastImageManager_ = nullptr;
    QHash<QString, ApplePhotosReplacementError> stagingFailures_;
    bool userRefusesConfirmation_ = false;
    std::optional<ApplePhotosReplacementError> changeFailure_;
    QHash<QString, ReplacementAlbums> replacementAlbums_;
    std::function<void()> duringChange_;
    std::vector<std::vector<ApplePhotosReplacementRequest>> replacementCalls_;
};

} // namespace vantrel
