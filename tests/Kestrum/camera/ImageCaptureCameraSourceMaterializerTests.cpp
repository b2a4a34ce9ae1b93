#include "Kestrum/camera/ImageCaptureCameraEndpoint.h"
#include "Kestrum/camera/ImageCaptureCameraMaterializationError.h"
#include "Kestrum/camera/ImageCaptureCameraSourceMaterializer.h"
#include "Kestrum/core/CancellationError.h"
#include "Kestrum/model/MediaAssetSelection.h"
#include "Kestrum/model/MediaEndpointReadError.h"
#include "Kestrum/model/WorkflowExtensionCaseOption.h"
#include "Kestrum/operations/IngestMaterializationError.h"
#include "Kestrum/overlay/MetadataOverlayEndpoint.h"
#include "tests/Kestrum/endpoint/FakeMediaEndpoint.h"
#include "tests/Kestrum/operations/MaterializerTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace kestrum::test {
namespace {

const MediaEndpointID cameraID{QStringLiteral("camera-1")};

// Creates the folder and writes each asset under its own name, as a
// connected camera does, unless `behaviour` takes over before a file.
class FakeCamera : public FakeMediaEndpoint, public ImageCaptureCameraEndpoint {
public:
    FakeCamera() : FakeMediaEndpoint(cameraID, MediaEndpointKind::camera) {}

    QUrl materializeOriginals(const std::vector<MediaAsset>& assets, const Cullable& cullable, const QUrl& folderURL,
                              WorkflowExtensionCaseOption extensionCase, std::stop_token stop) override
    {
        checkCancellation(stop);
        if (cullable.ref.endpointID != cameraID)
            throw IngestMaterializationError::wrongEndpoint(cullable.ref, cameraID);
        received = assets;
        receivedCase = extensionCase;
        receivedFolder = folderURL;
        const QString folder = folderURL.toLocalFile();
        if (!QDir().mkpath(folder))
            throw std::runtime_error("folder");
        for (const MediaAsset& asset : assets) {
            checkCancellation(stop);
            if (behaviour)
                behaviour(asset, folder);
            QFile file(folder + u'/' + *asset.displayName);
            if (!file.open(QIODevice::WriteOnly))
                throw std::runtime_error("write");
            file.write("bytes");
        }
        if (afterDownload)
            afterDownload(folder);
        return QUrl::fromLocalFile(QDir(folder).filePath(cullable.baseName.value_or(QStringLiteral("source"))));
    }

    std::function<void(const MediaAsset&, const QString&)> behaviour;
    std::function<void(const QString&)> afterDownload;
    std::vector<MediaAsset> received;
    std::optional<WorkflowExtensionCaseOption> receivedCase;
    QUrl receivedFolder;
};

// The metadata overlay over `base`; materializing never touches its store.
std::shared_ptr<MediaEndpoint> overlayOver(std::shared_ptr<MediaEndpoint> base)
{
    return std::make_shared<MetadataOverlayEndpoint>(
        std::move(base), PersistentMediaSourceID{MediaEndpointKind::camera, QStringLiteral("camera-device")}, nullptr);
}

MediaAsset asset(const QString& name, MediaAssetKind kind)
{
    return MediaAsset{MediaAssetRef{cameraID, QStringLiteral("file-") + name}, kind, name};
}

Cullable sampleItem()
{
    return Cullable{CullableRef{cameraID, QStringLiteral("item-1")},
                    QStringLiteral("IMG_0001"),
                    {asset(QStringLiteral("IMG_0001.CR3"), MediaAssetKind::raw),
                     asset(QStringLiteral("IMG_0001.JPG"), MediaAssetKind::processed),
                     asset(QStringLiteral("IMG_0001.xmp"), MediaAssetKind::xmp),
                     asset(QStringLiteral("IMG_0001.CR3.dop"), MediaAssetKind::companion)}};
}

class CameraMaterializerTest : public MaterializerRootTest<ImageCaptureCameraSourceMaterializer> {
protected:
    std::shared_ptr<FakeCamera> camera = std::make_shared<FakeCamera>();
};

TEST_F(CameraMaterializerTest, DownloadsIntoAFolderOfItsOwnAndHandsOverWhatIsThere)
{
    // Directly, and through the metadata overlay over the camera.
    for (const std::shared_ptr<MediaEndpoint>& endpoint :
         {std::static_pointer_cast<MediaEndpoint>(camera), overlayOver(camera)}) {
        auto item = materializer().materialize(sampleItem(), endpoint, MediaAssetSelection::all(), {});

        EXPECT_EQ(assetNames(camera->received),
                  (QStringList{"IMG_0001.CR3", "IMG_0001.JPG", "IMG_0001.xmp", "IMG_0001.CR3.dop"}));
        EXPECT_EQ(camera->receivedCase, WorkflowExtensionCaseOption::preserve);
        const QStringList folders = folderEntries(rootPath());
        ASSERT_EQ(folders.size(), 1);
        const QString folder = rootPath() + u'/' + folders.first();
        EXPECT_EQ(camera->receivedFolder.toLocalFile(), folder + u'/');
        EXPECT_EQ(item.localBaseURL.toLocalFile(), folder + QStringLiteral("/IMG_0001"));
        ASSERT_TRUE(item.localAssetURLs.has_value());
        QStringList listed;
        for (const QUrl& url : *item.localAssetURLs)
            listed << url.toLocalFile();
        EXPECT_EQ(listed, (QStringList{folder + "/IMG_0001.CR3", folder + "/IMG_0001.CR3.dop", folder + "/IMG_0001.JPG",
                                       folder + "/IMG_0001.xmp"}));

        ASSERT_TRUE(item.cleanup);
        auto copy = item.cleanup;
        item.cleanup();
        EXPECT_EQ(folderEntries(rootPath()), QStringList()); // the root itself stays
        ASSERT_TRUE(QDir().mkpath(folder));
        EXPECT_NO_THROW(copy());
        EXPECT_TRUE(QFileInfo::exists(folder)) << "a second run removed something";
        QDir(folder).removeRecursively();
    }
}

TEST_F(CameraMaterializerTest, TakesTheSelectedFilesWithTheirCompanions)
{
    struct Case {
        const char* name;
        MediaAssetSelection selection;
        QStringList expected;
    };
    const Case cases[] = {
        {"RAW: its companion goes along",
         MediaAssetSelection::kind(MediaAssetKind::raw),
         {"IMG_0001.CR3", "IMG_0001.CR3.dop"}},
        {"JPEG only", MediaAssetSelection::fileExtensions({"jpg"}), {"IMG_0001.JPG"}},
        {"JPEG and sidecar",
         MediaAssetSelection::kinds({MediaAssetKind::processed, MediaAssetKind::xmp}),
         {"IMG_0001.JPG", "IMG_0001.xmp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = materializer().materialize(sampleItem(), camera, c.selection, {});
        EXPECT_EQ(assetNames(camera->received), c.expected);
        item.cleanup();
    }
}

TEST_F(CameraMaterializerTest, AnItemWithoutBaseNameIsReportedAsSource)
{
    Cullable item = sampleItem();
    item.baseName.reset();
    auto materialized = materializer().materialize(item, camera, MediaAssetSelection::all(), {});
    EXPECT_EQ(QFileInfo(materialized.localBaseURL.toLocalFile()).fileName(), QStringLiteral("source"));
    materialized.cleanup();
}

TEST_F(CameraMaterializerTest, RefusesBeforeCreatingAnything)
{
    const auto folderEndpoint = std::make_shared<FakeMediaEndpoint>(cameraID, MediaEndpointKind::filesystem);
    const auto plainCamera = std::make_shared<FakeMediaEndpoint>(cameraID, MediaEndpointKind::camera);
    const auto overPhotos = overlayOver(std::make_shared<FakeMediaEndpoint>(cameraID, MediaEndpointKind::applePhotos));
    const Cullable rawAndSidecar{CullableRef{cameraID, QStringLiteral("item-2")},
                                 QStringLiteral("IMG_0002"),
                                 {asset(QStringLiteral("IMG_0002.CR3"), MediaAssetKind::raw),
                                  asset(QStringLiteral("IMG_0002.xmp"), MediaAssetKind::xmp)}};
    struct Case {
        const char* name;
        Cullable item;
        std::shared_ptr<MediaEndpoint> endpoint;
        MediaAssetSelection selection;
        QString message;
    };
    const Case cases[] = {
        {"a folder endpoint", sampleItem(), folderEndpoint, MediaAssetSelection::all(),
         "unsupportedEndpointKind(filesystem)"},
        {"a camera kind that is no camera endpoint", sampleItem(), plainCamera, MediaAssetSelection::all(),
         "unsupportedEndpointKind(camera)"},
        {"the overlay over the photo library", sampleItem(), overPhotos, MediaAssetSelection::all(),
         "unsupportedEndpointKind(applePhotos)"},
        {"a sidecar alone", rawAndSidecar, camera, MediaAssetSelection::kind(MediaAssetKind::xmp),
         "The camera item has no eligible media assets."},
        {"companion files alone", sampleItem(), camera, MediaAssetSelection::kind(MediaAssetKind::companion),
         "The camera item has no eligible media assets."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            materializer().materialize(c.item, c.endpoint, c.selection, {});
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_EQ(error.message(), c.message);
        }
        EXPECT_FALSE(QFileInfo::exists(rootPath()));
        EXPECT_TRUE(camera->received.empty());
    }
}

TEST_F(CameraMaterializerTest, AFailedOrCancelledDownloadLeavesNoFolder)
{
    using CameraError = ImageCaptureCameraMaterializationError;
    std::stop_source stop;
    Cullable foreign = sampleItem();
    foreign.ref.endpointID = MediaEndpointID{QStringLiteral("other")};
    struct Case {
        const char* name;
        Cullable item;
        std::function<void()> secondFile; // runs before the second file is written
        QString message;
    };
    const Case cases[] = {
        {"an item of another endpoint", foreign, [] {}, "wrongEndpoint(cullable: item-1, endpoint: camera-1)"},
        {"a file the camera no longer has", sampleItem(),
         [] { throw CameraError(CameraError::Kind::assetUnavailable); },
         "The media asset is no longer available on the camera."},
        {"the camera went away", sampleItem(),
         [] {
             throw MediaEndpointReadError::endpointUnavailable(
                 MediaEndpointDisconnectionReason::unknown(QStringLiteral("Camera disconnected")));
         },
         MediaEndpointReadError::endpointUnavailable(
             MediaEndpointDisconnectionReason::unknown(QStringLiteral("Camera disconnected")))
             .message()},
        {"cancelled mid-download", sampleItem(), [&] { stop.request_stop(); }, CancellationError().message()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stop = std::stop_source();
        int files = 0;
        camera->behaviour = [&](const MediaAsset&, const QString& folder) {
            if (files++ == 1) {
                EXPECT_EQ(folderEntries(folder).size(), 1);
                c.secondFile();
                checkCancellation(stop.get_token());
            }
        };
        try {
            materializer().materialize(c.item, camera, MediaAssetSelection::all(), stop.get_token());
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_EQ(error.message(), c.message);
        }
        EXPECT_EQ(folderEntries(rootPath()), QStringList());
    }
}

TEST_F(CameraMaterializerTest, AFolderThatCannotBeListedFailsWithTheFileSystemsError)
{
    // The folder is gone by the time the download returns.
    camera->afterDownload = [](const QString& folder) { QDir(folder).removeRecursively(); };
    EXPECT_THROW(materializer().materialize(sampleItem(), camera, MediaAssetSelection::all(), {}),
                 std::filesystem::filesystem_error);
    EXPECT_EQ(folderEntries(rootPath()), QStringList());
}

TEST(CameraMaterializerDefaults, RootIsAFolderInTheTemporaryDirectory)
{
    EXPECT_EQ(ImageCaptureCameraSourceMaterializer().temporaryRootURL,
              QUrl::fromLocalFile(QDir::tempPath() + QStringLiteral("/Kestrum-CameraOriginalMaterialized/")));
}

} // namespace
} // namespace kestrum::test
