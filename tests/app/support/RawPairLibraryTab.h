#pragma once

#include "app/culling/ApplePhotosRAWDeletionCoordinator.h"
#include "app/culling/ApplePhotosRAWDeletionViewModel.h"
#include "app/state/MediaSourceRuntimeContext.h"
#include "app/tabs/TabContext.h"
#include "persistence/database/VantrelDatabase.h"
#include "persistence/stores/MetadataOverlayStore.h"
#include "persistence/stores/PhotoStateStore.h"
#include "platform/FakePhotosLibrary.h"
#include "tests/Kestrum/endpoint/FakeMediaEndpoint.h"
#include "tests/app/support/TabFolderSession.h"

#include "Kestrum/activity/MediaActivityLog.h"
#include "Kestrum/session/MediaSession.h"

#include <QTemporaryDir>

#include <atomic>

namespace vantrel::test {

// A photo library tab over the fake library: a source that lists what the
// library holds, a real session, and the application's stores in a real
// database file.
inline const kestrum::MediaEndpointID rawPairLibraryID{QStringLiteral("photo-library")};

inline kestrum::Cullable libraryItem(const QString& identifier,
                                     const std::optional<QString>& rawExtension = QStringLiteral("cr3"))
{
    kestrum::Cullable item;
    item.ref = {rawPairLibraryID, identifier};
    item.baseName = QStringLiteral("IMG_") + identifier;
    item.assets.emplace_back(kestrum::MediaAssetRef{rawPairLibraryID, identifier + QStringLiteral("/raw")},
                             kestrum::MediaAssetKind::raw, std::nullopt, rawExtension);
    item.assets.emplace_back(kestrum::MediaAssetRef{rawPairLibraryID, identifier + QStringLiteral("/jpeg")},
                             kestrum::MediaAssetKind::processed, std::nullopt, QStringLiteral("jpg"));
    return item;
}

// The photo library as a source: it lists the items that the fake library
// holds among the known identifiers and their replacements.
class RawPairLibraryEndpoint final : public kestrum::test::FakeReadingEndpoint {
public:
    RawPairLibraryEndpoint(std::shared_ptr<FakePhotosLibrary> library, QStringList identifiers)
        : FakeReadingEndpoint(rawPairLibraryID, kestrum::MediaEndpointKind::applePhotos), library_(std::move(library)),
          identifiers_(std::move(identifiers))
    {
    }

    std::vector<kestrum::Cullable> loadCullables(std::stop_token) override
    {
        if (failsListing)
            throw kestrum::MediaEndpointReadError::permissionDenied();
        std::vector<kestrum::Cullable> items;
        for (const QString& identifier : identifiers_) {
            for (const QString& candidate : {identifier, FakePhotosLibrary::replacementIdentifier(identifier)}) {
                if (library_->asset(candidate))
                    items.push_back(libraryItem(candidate));
            }
        }
        return items;
    }

    kestrum::MediaEndpointOperationResult updateEXIF(const std::vector<kestrum::EXIFUpdate>&, std::stop_token) override
    {
        return {};
    }
    kestrum::MediaEndpointOperationResult perform(const kestrum::MediaEndpointOperation&, std::stop_token) override
    {
        return {};
    }

    std::atomic<bool> failsListing = false;

private:
    std::shared_ptr<FakePhotosLibrary> library_;
    QStringList identifiers_;
};

inline PhotosAsset rawPair(const QString& identifier)
{
    PhotosAsset asset;
    asset.localIdentifier = identifier;
    asset.resources = {PhotosAssetResourceType::photo, PhotosAssetResourceType::alternatePhoto};
    return asset;
}

inline void openRawPairLibrarySource(TabContext& tab, std::shared_ptr<kestrum::MediaEndpoint> endpoint,
                                     std::shared_ptr<kestrum::MediaSession> session)
{
    const MediaSourceSelection selection{QStringLiteral("library"), QStringLiteral("Photos"), QStringLiteral("/"),
                                         MediaSourceSelection::Filesystem{}};
    tab.setSourceContext(MediaSourceRuntimeContext{selection, std::move(endpoint), session});
    tab.setMediaSession(session);
}

// A photo library tab over the fake library, with a real session and the
// application's stores in a real database file.
struct RawPairLibraryTab {
    explicit RawPairLibraryTab(const QStringList& identifiers)
    {
        library = std::make_shared<FakePhotosLibrary>();
        for (const QString& identifier : identifiers)
            library->addAsset(rawPair(identifier));
        endpoint = std::make_shared<RawPairLibraryEndpoint>(library, identifiers);
        session = kestrum::MediaSession::create(endpoint, activityLog);
        session->loadCullables();
        tab = TabContext::create();
        openRawPairLibrarySource(*tab, endpoint, session);
        database = persistence::VantrelDatabase::open(folder.filePath(QStringLiteral("Vantrel.db")), false);
        overlays = std::make_shared<persistence::MetadataOverlayStore>(database.database);
        photoStates = std::make_shared<persistence::PhotoStateStore>(database.database);
    }

    std::vector<kestrum::SessionCullable> snapshots(const QStringList& identifiers) const
    {
        std::vector<kestrum::SessionCullable> items;
        for (const QString& identifier : identifiers)
            items.emplace_back(libraryItem(identifier));
        return items;
    }

    ApplePhotosRAWDeletionCoordinator::Context context()
    {
        ApplePhotosRAWDeletionCoordinator::Context context;
        context.photosLibrary = library;
        context.metadataOverlayStore = overlays;
        context.photoStateStore = photoStates;
        context.activityLog = activityLog;
        context.replaceFullViewRefs = [this](const ApplePhotosRAWDeletionCoordinator::RefMapping& pairs,
                                             const std::shared_ptr<TabContext>&) {
            for (const auto& [from, to] : pairs)
                fullViewSwaps.append(from.rawValue + ">" + to.rawValue);
        };
        context.refreshTab = [this](const std::shared_ptr<TabContext>&, const std::shared_ptr<kestrum::MediaSession>&,
                                    std::function<void()> done) {
            ++refreshes;
            done();
        };
        return context;
    }

    // Runs the conversion of the targets through a view model to its end.
    void convert(ApplePhotosRAWDeletionViewModel& viewModel, const QStringList& identifiers)
    {
        viewModel.prepare(snapshots(identifiers), *library);
        bool finished = false;
        viewModel.run(context(), tab, [&finished] { finished = true; });
        ASSERT_TRUE(waitFor([&finished] { return finished; }));
    }

    QTemporaryDir folder;
    std::shared_ptr<FakePhotosLibrary> library;
    std::shared_ptr<RawPairLibraryEndpoint> endpoint;
    std::shared_ptr<kestrum::MediaActivityLog> activityLog = std::make_shared<kestrum::MediaActivityLog>();
    std::shared_ptr<kestrum::MediaSession> session;
    std::shared_ptr<TabContext> tab;
    persistence::VantrelDatabase database;
    std::shared_ptr<persistence::MetadataOverlayStore> overlays;
    std::shared_ptr<persistence::PhotoStateStore> photoStates;
    QStringList fullViewSwaps;
    int refreshes = 0;
};

} // namespace vantrel::test
