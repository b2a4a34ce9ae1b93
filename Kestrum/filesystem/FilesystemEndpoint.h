#pragma once

#include "Kestrum/core/Channel.h"
#include "Kestrum/endpoint/AssetSummaryHydratingMediaEndpoint.h"
#include "Kestrum/endpoint/ConnectionReportingMediaEndpoint.h"
#include "Kestrum/endpoint/LightweightDetailsHydratingMediaEndpoint.h"
#include "Kestrum/endpoint/MediaEndpointOperationFailureReason.h"
#include "Kestrum/endpoint/MutationAttributingMediaEndpoint.h"
#include "Kestrum/endpoint/NetworkBackedMediaEndpoint.h"
#include "Kestrum/endpoint/ProgressReportingBulkDetailsMediaEndpoint.h"
#include "Kestrum/endpoint/StagedCreationMediaEndpoint.h"
#include "Kestrum/endpoint/TargetedCullableListingMediaEndpoint.h"
#include "Kestrum/endpoint/WatchableMediaEndpoint.h"
#include "Kestrum/filesystem/FilesystemEndpointCapabilities.h"
#include "Kestrum/filesystem/FilesystemEndpointServices.h"
#include "Kestrum/filesystem/FilesystemEndpointTasks.h"
#include "Kestrum/filesystem/StaleTemporaryCleanup.h"
#include "Kestrum/model/MediaEndpointReadError.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kestrum {

class FilesystemAssetURLIndex;
class FilesystemConnectionStateTracker;
struct FilesystemCreationDestination;
class MediaAssetSelection;
class ScopedURL;
class XMPMeta;
struct CullableMetadata;
struct EXIFData;
struct ExifToolRunner;
struct FilesystemDirectoryCleanupResult;
struct FilesystemConnectionProbeFailure;
struct MediaAssetRef;
// Writing
class CreateCullableRequest;
enum class FinderLabel;
struct CreateCullableResult;
struct CreatedCullable;
struct MetadataUpdate;
struct RenameRequest;
struct XMPPayloadPatch;
struct XMPWritePolicy;
struct XMPWriteTarget;

// The endpoint of media that lie in folders: local folders, removable
// volumes and memory cards, and mounted network shares. It covers one or
// more root folders, optionally with their subfolders.
//
// Files are named by their absolute local paths; the references it hands
// out are file URL texts (FileURLText.h): an item's raw value is the URL text
// of its stem (its folder plus the base name without extension), an asset's
// that of its file. Files pair into one item by their stem
// (FileNameRules.h).
//
// A value: copy it freely. Copies share the asset URL index, the
// connection state tracker, the services and the detection of what the
// roots' file systems allow; assigned capabilities, the deletion file lists
// and the background tasks belong to each copy. Each operation runs in the
// calling thread with blocking file-system calls, and may be called from any
// thread. Endpoints are built and used off the GUI thread: any call, the
// first capabilities() or isNetworkBacked() included, may block for as long
// as a network mount stalls. Every operation that touches files takes access
// to the roots once at its start (accessibleRootURLs) and ends it before it
// returns.
class FilesystemEndpoint : public ProgressReportingBulkDetailsMediaEndpoint,
                           public AssetSummaryHydratingMediaEndpoint,
                           public TargetedCullableListingMediaEndpoint,
                           public LightweightDetailsHydratingMediaEndpoint,
                           public ConnectionReportingMediaEndpoint,
                           public NetworkBackedMediaEndpoint,
                           public MutationAttributingMediaEndpoint,
                           public WatchableMediaEndpoint,
                           public StagedCreationMediaEndpoint {
public:
    using Roots = std::vector<std::shared_ptr<const ScopedURL>>;
    // Item or file lists keyed by item reference; lists of absolute paths.
    using AssetURLsByRef = std::unordered_map<CullableRef, QStringList>;

    // Builds the endpoint over `rootUrls` (in order), working with
    // `services` (the process-wide ones unless given). Never fails and
    // touches no file system: each root's file system (network share, Trash,
    // extended attributes) is queried once, on first use (the first
    // operation, or the first capabilities() or isNetworkBacked()).
    FilesystemEndpoint(Roots rootUrls, bool recursive, FilesystemEndpointServices services = {});
    FilesystemEndpoint(const FilesystemEndpoint& other);
    FilesystemEndpoint& operator=(const FilesystemEndpoint&) = delete;
    ~FilesystemEndpoint() override;

    // --- Structure, roots and capabilities ---------------------------------------

    MediaEndpointID id() const override { return id_; }
    MediaEndpointKind kind() const override { return MediaEndpointKind::filesystem; }
    MediaEndpointCapabilities capabilities() const override { return capabilities_.value(); }
    void setCapabilities(MediaEndpointCapabilities capabilities) { capabilities_.assign(capabilities); }
    bool isNetworkBacked() const override { return capabilities_.isNetworkBacked(); }
    const FilesystemEndpointServices& services() const { return services_; }

    const Roots& rootUrls() const { return rootUrls_; }
    bool recursive() const { return recursive_; }
    const std::shared_ptr<FilesystemAssetURLIndex>& assetURLIndex() const { return assetURLIndex_; }
    const std::shared_ptr<FilesystemConnectionStateTracker>& connectionStateTracker() const
    {
        return connectionStateTracker_;
    }

    // The roots usable now, in root order: direct roots always, scoped ones
    // whose access could be started. The caller ends that access with
    // stopAccessingScopedURLs when done. The first call detects the
    // capabilities under that access, unless they were asked for before.
    Roots accessibleRootURLs() const;
    // Whether the file at `path` belongs to the endpoint: directly in a root,
    // or at any depth below one when recursive. Compared canonically.
    bool containsURL(const QString& path) const;

    // What the file systems of `roots` allow, as capabilities() and
    // isNetworkBacked() report it: every capability, less the Trash unless
    // every root has one and labels unless every root keeps extended
    // attributes. Queries each root's file system, taking access to each
    // root for it unless the root is in `accessed` (the caller holds it).
    static FilesystemEndpointCapabilities::Detected detectCapabilities(const Roots& roots, const Roots& accessed = {});
    // Whether the volume of `rootPath` has a usable Trash (the user's home
    // Trash on the same volume, or the volume's own Trash folder). Logs why not.
    static bool detectTrashSupport(const QString& rootPath);
    // Whether the file system of `path` is a network file system (SMB, NFS,
    // SSH or a desktop network mount).
    static bool isNetworkBackedPath(const QString& path);
    // Whether the path lies below the folder where the desktop mounts
    // network shares (…/gvfs/…); reads nothing from disk.
    static bool isUnderDesktopNetworkMounts(const QString& path);
    // Whether a file-system type name (as the mount table gives it) is one
    // of a network share.
    static bool isNetworkFileSystemType(const QString& fileSystemType);
    // The asset reference of a file of this endpoint.
    MediaAssetRef assetRef(const QString& path) const;

    // --- Listing and grouping into items ---------------------------------------------

    std::vector<Cullable> loadCullables(std::stop_token stop) override;
    // Every item under the roots, files grouped by stem; replaces the index.
    // Throws CancellationError or MediaEndpointReadError (rootUnavailable).
    std::vector<Cullable> getCullables(std::stop_token stop);

    // The current files of each reference, by listing their folders; a
    // vanished folder leaves its references out. Throws std::system_error.
    AssetURLsByRef assetURLsForRefs(const std::vector<CullableRef>& refs, const MediaAssetSelection& selection) const;
    // The files of one item from a listing of its folder; never empty.
    // Throws FilesystemEndpointError.
    QStringList assetURLs(const QString& cullableRawValue, const MediaAssetSelection& selection) const;
    // One item of the given files (not empty), read from their attributes.
    Cullable makeCullable(const std::optional<QString>& baseName, const QStringList& paths) const;
    // The read error to report for any error.
    static MediaEndpointReadError readError(const std::exception_ptr& error);

    // --- Containers, memberships and targeted listing --------------------------------

    std::vector<MediaEndpointContainerNode> loadContainerNodes(std::stop_token stop) override;
    MediaEndpointReadBatch<CullableContainerMembership> loadContainerMemberships(const std::vector<CullableRef>& refs,
                                                                                 std::stop_token stop) override;
    MediaEndpointReadBatch<Cullable> loadCullables(const std::vector<CullableRef>& refs, std::stop_token stop) override;
    MediaEndpointReadBatch<Cullable> loadAssetSummaries(const std::vector<CullableRef>& refs,
                                                        std::stop_token stop) override;

    // --- Connection state -----------------------------------------------------------

    MediaEndpointConnectionState loadConnectionState(std::stop_token stop) override;
    // Probes the roots every two seconds and sends each change of state, on
    // a task of this copy that ends when the receiver goes away or the copy
    // is destroyed (the channel is then finished).
    ChannelReceiver<MediaEndpointConnectionState> connectionChanges() override;
    // The first root that cannot be listed now, and why; nothing when all can.
    std::optional<FilesystemConnectionProbeFailure> probeRoots() const;
    // The interval between two probes of connectionChanges().
    static std::chrono::milliseconds connectionPollingInterval();
    // The loop behind connectionChanges(): after each interval probes the
    // roots, records the outcome and sends the state when it changed, until
    // `stop`; then finishes the channel.
    static void connectionPollingLoop(const Roots& roots,
                                      const std::shared_ptr<FilesystemConnectionStateTracker>& tracker,
                                      ChannelSender<MediaEndpointConnectionState>& sender, const std::stop_token& stop);

    // --- Image renditions -----------------------------------------------------------

    std::optional<ImageRendition> loadImages(const ImageReadRequest& request, std::stop_token stop) override;

    // --- Item details ---------------------------------------------------------------

    std::optional<CullableDetails> loadDetails(const CullableRef& ref, ImageAssetPreference assetPreference,
                                               std::stop_token stop) override;
    // The item's RAW and processed files in the order they may be its main image.
    static QStringList candidateImageURLs(const QStringList& paths, ImageAssetPreference preference);
    // The item's XMP sidecar: of its ".xmp" files the first in Finder order.
    static std::optional<QString> sidecarURL(const QStringList& paths);

    // --- Bulk, lightweight and targeted details ---------------------------------------

    MediaEndpointReadBatch<CullableDetails> loadDetails(const std::vector<CullableRef>& refs,
                                                        ImageAssetPreference assetPreference,
                                                        std::stop_token stop) override;
    MediaEndpointReadBatch<CullableDetails> loadDetails(const std::vector<CullableRef>& refs,
                                                        ImageAssetPreference assetPreference,
                                                        const BulkDetailsProgressHandler& progress,
                                                        std::stop_token stop) override;
    MediaEndpointReadBatch<CullableDetails> loadLightweightDetails(const std::vector<CullableRef>& refs,
                                                                   std::stop_token stop) override;
    // The current metadata of one item, read from its files' XMP.
    std::optional<CullableMetadata> loadMetadata(const CullableRef& ref, ImageAssetPreference preference,
                                                 const std::stop_token& stop) const;
    // The files of each reference, from the index where its files still
    // exist, else from a listing of its folder. Throws std::system_error.
    AssetURLsByRef resolveAssetURLs(const std::vector<CullableRef>& refs, const MediaAssetSelection& selection) const;
    // How many items a many-item read reads at once.
    int detailReadConcurrency() const;

    // --- Errors ---------------------------------------------------------------------
    // (the failure reason and diagnostic text of any file error are the free
    // functions of FilesystemEndpointError.h)

    // --- Writing --------------------------------------------------------------------
    // The writing side (metadata and EXIF writes, Trash, deletion, renaming,
    // labels, locking, item creation, watching) declares its members here and
    // defines them in .cpp files of its own. The endpoint checks each request
    // and finds the item's files; the work on them is done by collaborators
    // that get what they need through their constructors: FilesystemTrash,
    // FilesystemItemRename and FilesystemItemCreation (and, for reading,
    // FilesystemRenditionReader).

    // --- Watching and clean-up ------------------------------------------------------

    // A new channel of the changes under the roots (unbounded, one
    // subscriber). Each channel runs a watcher of its own from now on; the
    // watcher stops when the receiver goes away. Without roots the channel
    // ends at once.
    ChannelReceiver<MediaEndpointChangeSignal> changeSignals() override;
    // Removes the folders that the given items, taken away from this source,
    // left empty: deepest first, never a root. Takes root access for the
    // run; never throws.
    FilesystemDirectoryCleanupResult removeEmptySourceDirectories(const std::vector<Cullable>& touchedBy) const;

    // EXIF corrections (FilesystemEndpointEXIF.cpp), written through ExifTool
    // into each item's RAW and processed files. Never throws; every failure
    // is per item.
    using MutationAttributingMediaEndpoint::updateEXIF;
    MediaEndpointOperationResult updateEXIF(const std::vector<EXIFUpdate>& updates,
                                            const std::optional<MediaEndpointMutationID>& mutationID,
                                            std::stop_token stop) override;
    MediaEndpointOperationResult applyEXIFUpdates(const std::vector<EXIFUpdate>& updates,
                                                  const std::optional<MediaEndpointMutationID>& mutationID) const;
    // The same with ExifTool started as `runner` says.
    MediaEndpointOperationResult applyEXIFUpdates(const std::vector<EXIFUpdate>& updates,
                                                  const std::optional<MediaEndpointMutationID>& mutationID,
                                                  const ExifToolRunner& runner) const;

    // Operation dispatch (FilesystemEndpointPerform.cpp). Takes access to the
    // roots for the whole operation; never throws, every failure is per item.
    using MutationAttributingMediaEndpoint::perform;
    MediaEndpointOperationResult perform(const MediaEndpointOperation& operation,
                                         const std::optional<MediaEndpointMutationID>& mutationID,
                                         std::stop_token stop) override;

    // XMP metadata writes (FilesystemEndpointXMPWrites.cpp).
    MediaEndpointOperationResult updateMetadata(const std::vector<MetadataUpdate>& updates,
                                                const std::optional<MediaEndpointMutationID>& mutationID) const;
    // The item's files from the caller's own list, when every entry still
    // checks out; nothing otherwise.
    std::optional<QStringList> knownAssetURLs(const QString& cullableRawValue,
                                              const std::vector<MediaAssetRef>& knownAssetRefs,
                                              const MediaAssetSelection& selection) const;

    // Trash and deletion (FilesystemEndpointTrash.cpp).
    MediaEndpointOperationResult moveToTrash(const std::vector<CullableRef>& refs, const MediaAssetSelection& selection,
                                             const std::optional<MediaEndpointMutationID>& mutationID) const;
    MediaEndpointOperationResult deletePermanently(const std::vector<CullableRef>& refs,
                                                   const MediaAssetSelection& selection,
                                                   const std::optional<MediaEndpointMutationID>& mutationID) const;
    // The files of each item of `refs`, each folder listed once, for
    // deletionAssetURLsByRef_ or the per-item operations below. A folder
    // that cannot be listed leaves its items out.
    AssetURLsByRef assetURLsByDirectory(const std::vector<CullableRef>& refs) const;
    // A copy of this endpoint whose deletion file lists hold the files of
    // each item of `refs` (assetURLsByDirectory): the source of all the
    // one-item Trash or deletion operations of one multi-item command.
    std::shared_ptr<FilesystemEndpoint> withDeletionAssetURLsByDirectory(const std::vector<CullableRef>& refs) const;
    // The files of items being deleted that this copy holds.
    const AssetURLsByRef& deletionAssetURLsByRef() const { return deletionAssetURLsByRef_; }

    // Finder labels and locking (FilesystemEndpointLabelsAndLocks.cpp).
    MediaEndpointOperationResult setItemsFinderLabel(const std::vector<CullableRef>& refs, FinderLabel label,
                                                     const MediaAssetSelection& selection,
                                                     const std::optional<MediaEndpointMutationID>& mutationID) const;
    MediaEndpointOperationResult setItemsUserImmutable(const std::vector<CullableRef>& refs, bool isUserImmutable,
                                                       const MediaAssetSelection& selection,
                                                       const std::optional<MediaEndpointMutationID>& mutationID) const;

    // Renaming (FilesystemEndpointRename.cpp, FilesystemItemRename).
    MediaEndpointOperationResult rename(const std::vector<RenameRequest>& requests) const;

    // Creating items by copy and move (FilesystemEndpointCreation.cpp,
    // FilesystemItemCreation). Each request completes whole or is undone
    // whole; requests are independent.
    CreateCullableResult createCullables(const std::vector<CreateCullableRequest>& requests,
                                         std::stop_token stop) override;

    // Staged creation (FilesystemEndpointStagedCreation.cpp).
    CreateCullableResult createCullableStaged(const CreateCullableRequest& request,
                                              const StagedProducer& producer) const override;

private:
    // Listing (FilesystemEndpointListing.cpp).
    // Adds the paths of the media, sidecar and companion files under `rootPath`;
    // throws std::system_error.
    void scanRoot(const QString& rootPath, QStringList& paths, const std::stop_token& stop) const;

    // Containers and targeted listing (FilesystemEndpointContainers.cpp).
    std::vector<MediaEndpointContainerNode> containerNodes() const;
    // The folders under a root (at any depth when recursive); throws std::system_error.
    QStringList listFolders(const QString& rootPath) const;
    MediaEndpointReadBatch<CullableContainerMembership> containerMemberships(const std::vector<CullableRef>& refs,
                                                                             const std::stop_token& stop) const;
    MediaEndpointReadBatch<Cullable> targetedCullables(const std::vector<CullableRef>& refs,
                                                       const std::stop_token& stop) const;

    // Item details (FilesystemEndpointDetails.cpp).
    // Reads one item from its files; the caller holds root access.
    std::optional<CullableDetails> readDetails(const CullableRef& ref, const QStringList& paths,
                                               ImageAssetPreference preference, const std::stop_token& stop) const;
    // The EXIF values recorded in XMP alone; nothing when it records none.
    static std::optional<EXIFData> exifFromXMPOverrides(const XMPMeta& xmp);

    // Bulk and lightweight details (FilesystemEndpointBulkDetails.cpp).
    MediaEndpointReadBatch<CullableDetails> bulkDetails(const std::vector<CullableRef>& refs,
                                                        ImageAssetPreference preference,
                                                        const BulkDetailsProgressHandler* progress,
                                                        const std::stop_token& stop) const;
    MediaEndpointReadBatch<CullableDetails> lightweightDetails(const std::vector<CullableRef>& refs,
                                                               const std::stop_token& stop) const;
    // Details from XMP alone; throws MediaEndpointReadError.
    CullableDetails readLightweightDetails(const CullableRef& ref, const QStringList& paths,
                                           ImageAssetPreference preference) const;

    // Clean-up (FilesystemEndpointWatching.cpp).
    // The body of removeEmptySourceDirectories, without taking root access.
    FilesystemDirectoryCleanupResult cleanUpEmptyDirectories(const std::vector<Cullable>& touchedBy) const;

    // XMP writes (FilesystemEndpointXMPWrites.cpp).
    // Runs `change` on a file, lifting its lock for the change; a media file
    // is locked again afterwards, a sidecar or companion stays unlocked.
    static void withTemporarilyUnlockedFile(const QString& path, const std::function<void()>& change);
    static std::vector<XMPWriteTarget> xmpWriteTargets(const QStringList& paths, const QString& defaultSidecar,
                                                       const XMPWritePolicy& policy);
    bool canWriteXMPTargets(const std::vector<XMPWriteTarget>& targets) const;
    // Writes what `patch` changes in the target; nothing when it changes
    // nothing there. Throws FilesystemEndpointError.
    void writeXMP(const XMPPayloadPatch& patch, const XMPWriteTarget& target) const;

    // Trash and deletion (FilesystemEndpointTrash.cpp).
    using ItemFileAction = std::function<void(const QStringList& paths)>;
    // assetURLsByDirectory for two items or more; nothing for one, which
    // lists its own folder.
    AssetURLsByRef listedOnceForMany(const std::vector<CullableRef>& refs) const;
    // Runs `action` on the selected files of each item, item by item. With
    // `refusesLockedItems` (Trash, deletion) an item's files come from
    // `precomputed`, else from deletionAssetURLsByRef_, else from a listing
    // of its folder, and an item with a locked media file is refused.
    MediaEndpointOperationResult performItemFileOperation(const std::vector<CullableRef>& refs,
                                                          const MediaAssetSelection& selection,
                                                          const std::optional<MediaEndpointMutationID>& mutationID,
                                                          bool refusesLockedItems, const ItemFileAction& action,
                                                          const AssetURLsByRef& precomputed = {}) const;

    // Renaming (FilesystemEndpointRename.cpp).
    void renameItem(const RenameRequest& request, MediaEndpointOperationResult& result) const;

    // Creating items (FilesystemEndpointCreation.cpp).
    // The body of createCullables, with root access already taken.
    CreateCullableResult processCreateRequests(const std::vector<CreateCullableRequest>& requests) const;
    // Throws FilesystemEndpointError.
    FilesystemCreationDestination creationDestination(const CreateCullableRequest& request) const;
    // The local paths of the roots, in order.
    QStringList rootPaths() const;
    // Adds the created items to the asset URL index.
    void indexCreatedCullables(const std::vector<CreatedCullable>& created) const;
    // Indexes every item of a folder items were created in, once per
    // folder; false when the folder cannot be listed.
    bool indexCreationFolder(const QString& folder) const;
    static void removeStagingDirectory(const QString& path);

    MediaEndpointID id_;
    Roots rootUrls_;
    bool recursive_ = false;
    FilesystemEndpointServices services_;
    std::shared_ptr<FilesystemAssetURLIndex> assetURLIndex_;
    AssetURLsByRef deletionAssetURLsByRef_;
    std::shared_ptr<FilesystemConnectionStateTracker> connectionStateTracker_;
    FilesystemEndpointCapabilities capabilities_;
    std::shared_ptr<StaleTemporaryCleanup> staleTemporaryCleanup_ = std::make_shared<StaleTemporaryCleanup>();
    // Declared last: destroyed first, its tasks stop while the rest is whole.
    FilesystemEndpointTasks tasks_;
};

} // namespace kestrum
