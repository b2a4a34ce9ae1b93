#include "platform/FakePhotosLibrary.h"

#include <algorithm>

namespace vantrel {

FakePhotosLibrary::~FakePhotosLibrary()
{
    releaseLookups();
}

PhotosAuthorizationStatus FakePhotosLibrary::authorizationStatus() const
{
    std::lock_guard lock(mutex_);
    return authorizationStatus_;
}

std::vector<PhotosAsset> FakePhotosLibrary::fetchAssets(const QStringList& localIdentifiers)
{
    std::unique_lock lock(mutex_);
    lookups_.push_back(localIdentifiers);
    lookupsReleased_.wait(lock, [this] { return !lookupsHeld_; });
    std::vector<PhotosAsset> found;
    for (const QString& identifier : assetOrder_) {
        if (localIdentifiers.contains(identifier))
            found.push_back(assets_.value(identifier));
    }
    ++completedLookups_;
    return found;
}

std::unique_ptr<PhotosCachingImageManager> FakePhotosLibrary::makeCachingImageManager()
{
    auto manager = std::make_unique<FakePhotosCachingImageManager>();
    std::lock_guard lock(mutex_);
    lastImageManager_ = manager.get();
    return manager;
}

void FakePhotosLibrary::setAuthorizationStatus(PhotosAuthorizationStatus status)
{
    std::lock_guard lock(mutex_);
    authorizationStatus_ = status;
}

void FakePhotosLibrary::addAsset(const PhotosAsset& asset)
{
    std::lock_guard lock(mutex_);
    if (!assets_.contains(asset.localIdentifier))
        assetOrder_.append(asset.localIdentifier);
    assets_.insert(asset.localIdentifier, asset);
}

void FakePhotosLibrary::removeAsset(const QString& localIdentifier)
{
    std::lock_guard lock(mutex_);
    assets_.remove(localIdentifier);
    assetOrder_.removeAll(localIdentifier);
}

std::optional<PhotosAsset> FakePhotosLibrary::asset(const QString& localIdentifier) const
{
    std::lock_guard lock(mutex_);
    if (!assets_.contains(localIdentifier))
        return std::nullopt;
    return assets_.value(localIdentifier);
}

std::vector<QStringList> FakePhotosLibrary::lookups() const
{
    std::lock_guard lock(mutex_);
    return lookups_;
}

int FakePhotosLibrary::completedLookupCount() const
{
    std::lock_guard lock(mutex_);
    return completedLookups_;
}

void FakePhotosLibrary::holdLookups()
{
    std::lock_guard lock(mutex_);
    lookupsHeld_ = true;
}

void FakePhotosLibrary::releaseLookups()
{
    {
        std::lock_guard lock(mutex_);
        lookupsHeld_ = false;
    }
    lookupsReleased_.notify_all();
}

FakePhotosCachingImageManager* FakePhotosLibrary::lastImageManager() const
{
    std::lock_guard lock(mutex_);
    return lastImageManager_;
}

void FakePhotosLibrary::setStagingFailure(const QString& assetIdentifier, const ApplePhotosReplacementError& error)
{
    std::lock_guard lock(mutex_);
    stagingFailures_.insert(assetIdentifier, error);
}

void FakePhotosLibrary::setUserRefusesConfirmation(bool refuses)
{
    std::lock_guard lock(mutex_);
    userRefusesConfirmation_ = refuses;
}

void FakePhotosLibrary::setChangeFailure(std::optional<ApplePhotosReplacementError> error)
{
    std::lock_guard lock(mutex_);
    changeFailure_ = std::move(error);
}

void FakePhotosLibrary::setReplacementAlbums(const QString& assetIdentifier, const ReplacementAlbums& albums)
{
    std::lock_guard lock(mutex_);
    replacementAlbums_.insert(assetIdentifier, albums);
}

void FakePhotosLibrary::setDuringChange(std::function<void()> action)
{
    std::lock_guard lock(mutex_);
    duringChange_ = std::move(action);
}

std::vector<std::vector<ApplePhotosReplacementRequest>> FakePhotosLibrary::replacementCalls() const
{
    std::lock_guard lock(mutex_);
    return replacementCalls_;
}

QString FakePhotosLibrary::replacementIdentifier(const QString& assetIdentifier)
{
    return assetIdentifier + QStringLiteral("-jpeg");
}

ApplePhotosBulkReplacementResult
FakePhotosLibrary::replaceBulk(const std::vector<ApplePhotosReplacementRequest>& requests,
                               const MigrationHook& migrateAppState, const ProgressHandler& progress)
{
    namespace event = applephotosreplacementevent;
    auto report = [&progress](const ApplePhotosReplacementEvent& value) {
        if (progress)
            progress(value);
    };
    ApplePhotosBulkReplacementResult result;
    {
        std::lock_guard lock(mutex_);
        replacementCalls_.push_back(requests);
    }
    if (requests.empty())
        return result;

    std::vector<QString> staged;
    for (const ApplePhotosReplacementRequest& request : requests) {
        const QString& identifier = request.assetIdentifier;
        report(event::Snapshotting{identifier, identifier});
        std::optional<ApplePhotosReplacementError> stagingFailure;
        {
            std::lock_guard lock(mutex_);
            if (auto found = stagingFailures_.constFind(identifier); found != stagingFailures_.constEnd())
                stagingFailure = *found;
        }
        if (stagingFailure) {
            report(event::StagingFailed{identifier, *stagingFailure});
            result.failures.push_back({identifier, *stagingFailure});
            continue;
        }
        report(event::Exporting{identifier});
        report(event::EmbeddingMetadata{identifier});
        staged.push_back(identifier);
    }
    report(event::ApplyingPhotoKitChanges{static_cast<int>(staged.size())});

    std::function<void()> duringChange;
    {
        std::lock_guard lock(mutex_);
        if (userRefusesConfirmation_) {
            result.userCancelled = true;
            return result;
        }
        if (changeFailure_) {
            for (const QString& identifier : staged)
                result.failures.push_back({identifier, *changeFailure_});
            return result;
        }
        duringChange = duringChange_;
    }
    if (duringChange)
        duringChange();

    for (const QString& identifier : staged) {
        const QString replacement = replacementIdentifier(identifier);
        ReplacementAlbums albums;
        {
            std::lock_guard lock(mutex_);
            if (!assets_.contains(identifier)) {
                result.failures.push_back(
                    {identifier, ApplePhotosReplacementError(ApplePhotosReplacementError::Kind::assetMissing)});
                continue;
            }
            PhotosAsset kept = assets_.take(identifier);
            kept.localIdentifier = replacement;
            std::erase(kept.resources, PhotosAssetResourceType::alternatePhoto);
            assetOrder_.replace(assetOrder_.indexOf(identifier), replacement);
            assets_.insert(replacement, kept);
            albums = replacementAlbums_.value(identifier);
        }
        report(event::MigratingAppState{identifier, replacement});
        try {
            if (migrateAppState)
                migrateAppState(identifier, replacement);
        } catch (const kestrum::Error& error) {
            result.failures.push_back(
                {identifier, ApplePhotosReplacementError(ApplePhotosReplacementError::Kind::appStateMigrationFailed,
                                                         error.message())});
            continue;
        } catch (const std::exception& error) {
            result.failures.push_back(
                {identifier, ApplePhotosReplacementError(ApplePhotosReplacementError::Kind::appStateMigrationFailed,
                                                         QString::fromLocal8Bit(error.what()))});
            continue;
        }
        report(event::Completed{identifier, replacement});
        ApplePhotosReplacementResult success;
        success.oldAssetIdentifier = identifier;
        success.newAssetIdentifier = replacement;
        success.restoredRegularAlbumCount = albums.restoredRegularAlbums;
        for (const QString& title : albums.missingAlbumTitles)
            success.warnings.append(albumNotFoundWarning(title));
        for (const QString& title : albums.notWritableAlbumTitles)
            success.warnings.append(albumNotWritableWarning(title));
        for (const QString& title : albums.sharedAlbumTitles) {
            success.warnings.append(sharedAlbumNotRestoredWarning(title));
            success.skippedSharedAlbumTitles.append(title);
        }
        result.successes.push_back(success);
    }
    return result;
}

} // namespace vantrel
