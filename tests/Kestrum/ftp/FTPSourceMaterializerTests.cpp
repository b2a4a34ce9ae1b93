#include "Kestrum/core/CancellationError.h"
#include "Kestrum/ftp/FTPSourceEndpoint.h"
#include "Kestrum/ftp/FTPSourceMaterializationError.h"
#include "Kestrum/ftp/FTPSourceMaterializer.h"
#include "Kestrum/model/MediaAssetSelection.h"
#include "Kestrum/model/WorkflowExtensionCaseOption.h"
#include "Kestrum/operations/IngestMaterializationError.h"
#include "tests/Kestrum/endpoint/FakeMediaEndpoint.h"
#include "tests/Kestrum/operations/MaterializerTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace kestrum::test {
namespace {

const MediaEndpointID ftpID{QStringLiteral("ftp-1")};

// Writes each asset as the base name plus the remote name's extension, the
// way the real endpoint names them, unless `behaviour` takes over.
class FakeFTPEndpoint : public FakeMediaEndpoint, public FTPSourceEndpoint {
public:
    FakeFTPEndpoint() : FakeMediaEndpoint(ftpID, MediaEndpointKind::ftp) {}

    void materializeOriginal(const std::vector<MediaAsset>& assets, const QUrl& localBaseURL,
                             WorkflowExtensionCaseOption extensionCase, std::stop_token stop) override
    {
        received = assets;
        receivedCase = extensionCase;
        receivedBase = localBaseURL;
        for (const MediaAsset& asset : assets) {
            checkCancellation(stop);
            if (behaviour)
                behaviour(asset, localBaseURL);
            write(asset, localBaseURL);
        }
    }

    static QString downloadedPath(const MediaAsset& asset, const QUrl& localBaseURL)
    {
        const QString name = asset.displayName.value_or(asset.ref.rawValue.section(u'/', -1));
        const qsizetype dot = name.indexOf(u'.');
        return localBaseURL.toLocalFile() + (dot < 0 ? QString() : name.mid(dot));
    }

    static void write(const MediaAsset& asset, const QUrl& localBaseURL)
    {
        QFile file(downloadedPath(asset, localBaseURL));
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error("local write failed");
        file.write("bytes");
    }

    std::function<void(const MediaAsset&, const QUrl&)> behaviour;
    std::vector<MediaAsset> received;
    std::optional<WorkflowExtensionCaseOption> receivedCase;
    QUrl receivedBase;
};

MediaAsset asset(const QString& name, MediaAssetKind kind, const MediaEndpointID& endpoint = ftpID)
{
    return MediaAsset{MediaAssetRef{endpoint, QStringLiteral("/DCIM/") + name}, kind, name};
}

// IMG_1: a RAW file, its JPEG, its XMP sidecar, a companion named after the
// RAW file and a file without an extension.
Cullable sampleItem()
{
    return Cullable{CullableRef{ftpID, QStringLiteral("/DCIM/IMG_1")},
                    QStringLiteral("IMG_1"),
                    {asset(QStringLiteral("IMG_1.CR3"), MediaAssetKind::raw),
                     asset(QStringLiteral("IMG_1.JPG"), MediaAssetKind::processed),
                     asset(QStringLiteral("IMG_1.CR3.xmp"), MediaAssetKind::xmp),
                     asset(QStringLiteral("IMG_1.CR3.dop"), MediaAssetKind::companion),
                     MediaAsset{MediaAssetRef{ftpID, QStringLiteral("/DCIM/README")}, MediaAssetKind::unsupported}}};
}

class FTPSourceMaterializerTest : public MaterializerRootTest<FTPSourceMaterializer> {
protected:
    std::shared_ptr<FakeFTPEndpoint> endpoint = std::make_shared<FakeFTPEndpoint>();
};

TEST_F(FTPSourceMaterializerTest, DownloadsIntoAFolderOfItsOwnThatTheCleanupRemovesOnce)
{
    auto item = materializer().materialize(sampleItem(), endpoint, MediaAssetSelection::kind(MediaAssetKind::raw), {});

    EXPECT_EQ(assetNames(endpoint->received), (QStringList{"IMG_1.CR3", "IMG_1.CR3.dop"}));
    EXPECT_EQ(endpoint->receivedCase, WorkflowExtensionCaseOption::preserve);
    EXPECT_EQ(item.localBaseURL, endpoint->receivedBase);
    EXPECT_FALSE(item.localAssetURLs.has_value());
    ASSERT_TRUE(item.cleanup);

    const QStringList folders = folderEntries(rootPath());
    ASSERT_EQ(folders.size(), 1);
    const QRegularExpression uuid(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    EXPECT_TRUE(uuid.match(folders.first()).hasMatch()) << folders.first().toStdString();
    const QString folder = rootPath() + u'/' + folders.first();
    EXPECT_EQ(item.localBaseURL.toLocalFile(), folder + QStringLiteral("/source"));
    EXPECT_EQ(folderEntries(folder), (QStringList{"source.CR3", "source.CR3.dop"}));

    // A second item of the same source gets a folder of its own.
    auto second = materializer().materialize(sampleItem(), endpoint, MediaAssetSelection::all(), {});
    EXPECT_EQ(folderEntries(rootPath()).size(), 2);

    // Copies of the action share it: the folder goes once, and a folder of
    // the same name made afterwards is left alone.
    auto copy = item.cleanup;
    item.cleanup();
    EXPECT_FALSE(QFileInfo::exists(folder));
    ASSERT_TRUE(QDir().mkpath(folder));
    copy();
    item.cleanup();
    EXPECT_TRUE(QFileInfo::exists(folder));
    second.cleanup();
    EXPECT_EQ(folderEntries(rootPath()), (QStringList{folders.first()}));
}

TEST_F(FTPSourceMaterializerTest, TakesWhatTheSelectionAdmitsWithTheCompanionsThatGoWithIt)
{
    struct Case {
        const char* name;
        MediaAssetSelection selection;
        QStringList expected;
    };
    const Case cases[] = {
        {"all", MediaAssetSelection::all(), {"IMG_1.CR3", "IMG_1.JPG", "IMG_1.CR3.xmp", "IMG_1.CR3.dop", "<no name>"}},
        {"processed only: the RAW file's companion stays",
         MediaAssetSelection::kind(MediaAssetKind::processed),
         {"IMG_1.JPG"}},
        {"extension cr3 matches CR3, not the file without one",
         MediaAssetSelection::fileExtensions({"cr3"}),
         {"IMG_1.CR3", "IMG_1.CR3.dop"}},
        {"kinds",
         MediaAssetSelection::kinds({MediaAssetKind::processed, MediaAssetKind::xmp}),
         {"IMG_1.JPG", "IMG_1.CR3.xmp"}},
    };
    endpoint->behaviour = [](const MediaAsset&, const QUrl&) {};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = materializer().materialize(sampleItem(), endpoint, c.selection, {});
        EXPECT_EQ(assetNames(endpoint->received), c.expected);
        item.cleanup();
    }
}

TEST_F(FTPSourceMaterializerTest, RefusesBeforeCreatingAnything)
{
    const auto folderEndpoint = std::make_shared<FakeMediaEndpoint>(ftpID, MediaEndpointKind::filesystem);
    const auto plainFTP = std::make_shared<FakeMediaEndpoint>(ftpID, MediaEndpointKind::ftp);
    Cullable foreign = sampleItem();
    foreign.ref.endpointID = MediaEndpointID{QStringLiteral("other")};
    const Cullable sidecarsOnly{CullableRef{ftpID, QStringLiteral("/DCIM/IMG_2")},
                                QStringLiteral("IMG_2"),
                                {asset(QStringLiteral("IMG_2.xmp"), MediaAssetKind::xmp),
                                 asset(QStringLiteral("IMG_2.CR3.dop"), MediaAssetKind::companion)}};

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
        {"an ftp kind that is no FTP endpoint", sampleItem(), plainFTP, MediaAssetSelection::all(),
         "unsupportedEndpointKind(ftp)"},
        {"an item of another endpoint", foreign, endpoint, MediaAssetSelection::all(),
         "wrongEndpoint(cullable: /DCIM/IMG_1, endpoint: ftp-1)"},
        {"sidecars selected", sampleItem(), endpoint, MediaAssetSelection::kind(MediaAssetKind::xmp),
         "The FTP source has no eligible assets."},
        {"an item of sidecars only", sidecarsOnly, endpoint, MediaAssetSelection::all(),
         "The FTP source has no eligible assets."},
        {"nothing selected", sampleItem(), endpoint, MediaAssetSelection::fileExtensions({"dng"}),
         "The FTP source has no eligible assets."},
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
        EXPECT_TRUE(endpoint->received.empty());
    }
}

TEST_F(FTPSourceMaterializerTest, AFailedOrCancelledDownloadLeavesNoFolder)
{
    std::stop_source stop;
    struct Case {
        const char* name;
        std::function<void(const MediaAsset&)> secondAsset; // runs before the second asset is written
        QString message;
    };
    const Case cases[] = {
        {"the endpoint refuses an asset",
         [](const MediaAsset&) {
             throw FTPSourceMaterializationError(FTPSourceMaterializationError::Kind::invalidAssetReference);
         },
         "The FTP source asset is invalid."},
        {"the endpoint fails its own way",
         [](const MediaAsset&) {
             throw FTPSourceMaterializationError(FTPSourceMaterializationError::Kind::downloadFailed);
         },
         "The FTP source asset could not be downloaded."},
        {"any other failure", [](const MediaAsset&) { throw std::runtime_error("connection reset"); },
         "The FTP source asset could not be downloaded."},
        {"cancelled mid-download", [&](const MediaAsset&) { stop.request_stop(); }, CancellationError().message()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stop = std::stop_source();
        int written = 0;
        endpoint->behaviour = [&](const MediaAsset& each, const QUrl& base) {
            if (written++ == 1) {
                // The first file is in the folder by now.
                EXPECT_EQ(folderEntries(QFileInfo(base.toLocalFile()).path()).size(), 1);
                c.secondAsset(each);
                checkCancellation(stop.get_token());
            }
        };
        try {
            materializer().materialize(sampleItem(), endpoint, MediaAssetSelection::all(), stop.get_token());
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_EQ(error.message(), c.message);
        }
        EXPECT_EQ(written, 2);
        EXPECT_EQ(folderEntries(rootPath()), QStringList());
    }
}

TEST_F(FTPSourceMaterializerTest, AFolderThatCannotBeMadeIsADownloadFailure)
{
    vantrel::test::TempFolder other;
    const QString blocked = other.write(QStringLiteral("a-file"), "x");
    for (const QUrl& root :
         {QUrl::fromLocalFile(blocked + QStringLiteral("/")), QUrl(QStringLiteral("ftp://host/x/"))}) {
        SCOPED_TRACE(root.toString().toStdString());
        try {
            FTPSourceMaterializer(root).materialize(sampleItem(), endpoint, MediaAssetSelection::all(), {});
            ADD_FAILURE() << "no error";
        } catch (const FTPSourceMaterializationError& error) {
            EXPECT_EQ(error.kind, FTPSourceMaterializationError::Kind::downloadFailed);
        }
        EXPECT_TRUE(endpoint->received.empty());
    }
}

TEST(FTPSourceMaterializerDefaults, RootIsAFolderInTheTemporaryDirectory)
{
    EXPECT_EQ(FTPSourceMaterializer().temporaryRootURL,
              QUrl::fromLocalFile(QDir::tempPath() + QStringLiteral("/Kestrum-FTPOriginalMaterialized/")));
}

} // namespace
} // namespace kestrum::test
