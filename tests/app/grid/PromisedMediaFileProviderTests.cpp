#include "app/grid/PromisedMediaFileProvider.h"

#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "Kestrum/model/ScopedURL.h"
#include "Kestrum/operations/IngestSourceMaterializer.h"
#include "app/common/BackgroundCall.h"
#include "tests/Kestrum/endpoint/FakeMediaEndpoint.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

using namespace vantrel;
using kestrum::MediaAssetKind;
using kestrum::MediaEndpointKind;

namespace {

const kestrum::MediaEndpointID promiseEndpointID{QStringLiteral("camera-1")};

kestrum::Cullable promiseItem(const QString& baseName, const std::vector<std::pair<QString, MediaAssetKind>>& assets)
{
    kestrum::Cullable item;
    item.ref = kestrum::CullableRef{promiseEndpointID, QStringLiteral("camera:") + baseName};
    item.baseName = baseName;
    for (const auto& [name, kind] : assets)
        item.assets.emplace_back(kestrum::MediaAssetRef{promiseEndpointID, QStringLiteral("camera:") + name}, kind,
                                 name);
    return item;
}

GridDragPayload promisePayload()
{
    return GridDragPayload{QUuid::fromString(QStringLiteral("6F1C2B3A-4D5E-4F60-8172-93A4B5C6D7E8")),
                           QStringLiteral("camera:IMG_1"), MediaEndpointKind::camera, false, std::nullopt};
}

// Makes an item local by writing the files it is told to into a folder of
// its own, the base being folder + `baseName`; counts its cleanups.
class PromiseScriptedMaterializer : public kestrum::IngestSourceMaterializer {
public:
    PromiseScriptedMaterializer(QString folder, QString baseName, QStringList files)
        : folder(std::move(folder)), baseName(std::move(baseName)), files(std::move(files))
    {
    }

    kestrum::MaterializedIngestItem materialize(const kestrum::Cullable&,
                                                const std::shared_ptr<kestrum::MediaEndpoint>&,
                                                const kestrum::MediaAssetSelection&, std::stop_token) override
    {
        if (failure)
            std::rethrow_exception(failure);
        for (const QString& name : files) {
            QFile file(QDir(folder).filePath(name));
            file.open(QIODevice::WriteOnly);
            file.write(name.toUtf8());
        }
        kestrum::MaterializedIngestItem item;
        item.localBaseURL = QUrl::fromLocalFile(QDir(folder).filePath(baseName));
        item.cleanup = [count = cleanups] { ++*count; };
        return item;
    }

    QString folder;
    QString baseName;
    QStringList files;
    std::exception_ptr failure;
    std::shared_ptr<std::atomic<int>> cleanups = std::make_shared<std::atomic<int>>(0);
};

PromisedMediaFileProvider::MaterializerFactory
promiseMaterializerFactory(std::shared_ptr<PromiseScriptedMaterializer> materializer)
{
    return [materializer](MediaEndpointKind) { return materializer; };
}

int promiseErrorCode(const std::function<void()>& write)
{
    try {
        write();
    } catch (const PromisedMediaFileError& error) {
        EXPECT_EQ(PromisedMediaFileError::domain, QStringLiteral("Vantrel"));
        return error.code();
    }
    return 0;
}

} // namespace

TEST(PromisedMediaFileProvider, PrimaryAssetPrefersTheProcessedFileThenRawThenVideoAndNeverSidecars)
{
    const auto item = promiseItem(QStringLiteral("IMG_1"), {{QStringLiteral("IMG_1.xmp"), MediaAssetKind::xmp},
                                                            {QStringLiteral("IMG_1.MOV"), MediaAssetKind::video},
                                                            {QStringLiteral("IMG_1.CR3"), MediaAssetKind::raw},
                                                            {QStringLiteral("IMG_1.JPG"), MediaAssetKind::processed}});
    EXPECT_EQ(PromisedMediaFileProvider::primaryPromisedAsset(item)->displayName, QStringLiteral("IMG_1.JPG"));

    const auto rawAndVideo = promiseItem(QStringLiteral("IMG_2"), {{QStringLiteral("IMG_2.MOV"), MediaAssetKind::video},
                                                                   {QStringLiteral("IMG_2.CR3"), MediaAssetKind::raw}});
    EXPECT_EQ(PromisedMediaFileProvider::primaryPromisedAsset(rawAndVideo)->displayName, QStringLiteral("IMG_2.CR3"));

    const auto sidecarsOnly =
        promiseItem(QStringLiteral("IMG_3"), {{QStringLiteral("IMG_3.xmp"), MediaAssetKind::xmp},
                                              {QStringLiteral("IMG_3.thm"), MediaAssetKind::thumbnail}});
    EXPECT_FALSE(PromisedMediaFileProvider::primaryPromisedAsset(sidecarsOnly));
    EXPECT_FALSE(PromisedMediaFileProvider::make(promisePayload(), sidecarsOnly, nullptr));
}

TEST(PromisedMediaFileProvider, OffersThePrimaryFilesNameElseTheBaseNameWithItsExtension)
{
    const auto endpoint = std::make_shared<kestrum::test::FakeMediaEndpoint>(promiseEndpointID);
    const auto named = PromisedMediaFileProvider::make(
        promisePayload(), promiseItem(QStringLiteral("IMG_1"), {{QStringLiteral("IMG_1.CR3"), MediaAssetKind::raw}}),
        endpoint);
    ASSERT_TRUE(named);
    EXPECT_EQ(named->filename(), QStringLiteral("IMG_1.CR3"));
    EXPECT_EQ(named->assetExtension(), QStringLiteral("CR3"));
    EXPECT_EQ(GridDragPayload::decoded(named->payload().value()), promisePayload());

    kestrum::Cullable unnamed;
    unnamed.ref = kestrum::CullableRef{promiseEndpointID, QStringLiteral("camera:7")};
    unnamed.baseName = QStringLiteral("DSC_7");
    unnamed.assets.emplace_back(kestrum::MediaAssetRef{promiseEndpointID, QStringLiteral("camera:7.nef")},
                                MediaAssetKind::raw, std::nullopt, QStringLiteral("NEF"));
    EXPECT_EQ(PromisedMediaFileProvider::make(promisePayload(), unnamed, endpoint)->filename(),
              QStringLiteral("DSC_7.NEF"));

    unnamed.baseName.reset();
    unnamed.assets.mutableValues().front().fileExtension.reset();
    EXPECT_FALSE(PromisedMediaFileProvider::make(promisePayload(), unnamed, endpoint));

    EXPECT_EQ(PromisedMediaFileProvider(std::nullopt, std::nullopt, std::nullopt, nullptr, std::nullopt).filename(),
              QStringLiteral("photo"));
}

TEST(PromisedMediaFileProvider, WithoutItemOrEndpointTheItemIsUnavailable)
{
    test::TempFolder folder;
    const QUrl destination = QUrl::fromLocalFile(folder.filePath(QStringLiteral("out.jpg")));
    const auto item = promiseItem(QStringLiteral("IMG_1"), {{QStringLiteral("IMG_1.JPG"), MediaAssetKind::processed}});
    const auto endpoint = std::make_shared<kestrum::test::FakeMediaEndpoint>(promiseEndpointID);

    for (const PromisedMediaFileProvider& provider :
         {PromisedMediaFileProvider(std::nullopt, QStringLiteral("a.jpg"), std::nullopt, endpoint, std::nullopt),
          PromisedMediaFileProvider(std::nullopt, QStringLiteral("a.jpg"), item, nullptr, std::nullopt)}) {
        EXPECT_EQ(promiseErrorCode([&] { provider.writePromise(destination, {}); }), -1);
    }
    // The Photos library cannot be reached here either.
    const auto photos =
        std::make_shared<kestrum::test::FakeMediaEndpoint>(promiseEndpointID, MediaEndpointKind::applePhotos);
    const PromisedMediaFileProvider photosItem(std::nullopt, QStringLiteral("a.jpg"), item, photos, std::nullopt);
    EXPECT_EQ(promiseErrorCode([&] { photosItem.writePromise(destination, {}); }), -1);
    EXPECT_EQ(PromisedMediaFileError(PromisedMediaFileError::Kind::itemUnavailable).message(),
              QStringLiteral("The promised media item is unavailable."));
    EXPECT_FALSE(QFileInfo::exists(destination.toLocalFile()));
}

TEST(PromisedMediaFileProvider, CopiesTheFileOfALocalFolderItemIntoTheDestination)
{
    test::TempFolder source;
    source.write(QStringLiteral("IMG_9.JPG"), "jpeg bytes");
    auto root = std::make_shared<const kestrum::ScopedURL>(QUrl::fromLocalFile(source.path()), std::nullopt, false,
                                                           std::nullopt, kestrum::ScopedURL::AccessMode::direct);
    auto endpoint =
        std::make_shared<kestrum::FilesystemEndpoint>(kestrum::FilesystemEndpoint::Roots{std::move(root)}, false);
    const std::vector<kestrum::Cullable> items = endpoint->loadCullables({});
    ASSERT_EQ(items.size(), 1u);

    const auto provider = PromisedMediaFileProvider::make(promisePayload(), items.front(), endpoint);
    ASSERT_TRUE(provider);
    test::TempFolder drop;
    const QString destination = drop.filePath(provider->filename());
    provider->writePromise(QUrl::fromLocalFile(destination), {});

    QFile copied(destination);
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), QByteArray("jpeg bytes"));
    EXPECT_TRUE(QFileInfo::exists(source.filePath(QStringLiteral("IMG_9.JPG"))));

    // A file already at the destination is not replaced.
    EXPECT_THROW(provider->writePromise(QUrl::fromLocalFile(destination), {}), std::filesystem::filesystem_error);
}

TEST(PromisedMediaFileProvider, FindsTheMadeFileDespiteLetterCaseAndCleansUpEveryTime)
{
    struct Case {
        const char* name;
        QStringList madeFiles;
        QString expectedFile; // empty: nothing found
    };
    const std::vector<Case> cases{
        {"base with extension", {QStringLiteral("source.CR3")}, QStringLiteral("source.CR3")},
        {"promised name", {QStringLiteral("IMG_1.CR3")}, QStringLiteral("IMG_1.CR3")},
        {"promised name in other case", {QStringLiteral("img_1.cr3")}, QStringLiteral("img_1.cr3")},
        {"extension in other case", {QStringLiteral("source.cr3")}, QStringLiteral("source.cr3")},
        {"nothing matching", {QStringLiteral("other.jpg")}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder made;
        test::TempFolder drop;
        auto materializer =
            std::make_shared<PromiseScriptedMaterializer>(made.path(), QStringLiteral("source"), c.madeFiles);
        const auto endpoint = std::make_shared<kestrum::test::FakeMediaEndpoint>(promiseEndpointID);
        const auto item = promiseItem(QStringLiteral("IMG_1"), {{QStringLiteral("IMG_1.CR3"), MediaAssetKind::raw}});
        const auto provider = PromisedMediaFileProvider::make(promisePayload(), item, endpoint);
        ASSERT_TRUE(provider);
        const QString destination = drop.filePath(QStringLiteral("IMG_1.CR3"));

        if (c.expectedFile.isEmpty()) {
            EXPECT_EQ(promiseErrorCode([&] {
                          provider->writePromise(QUrl::fromLocalFile(destination), {},
                                                 promiseMaterializerFactory(materializer));
                      }),
                      -2);
            EXPECT_FALSE(QFileInfo::exists(destination));
        } else {
            provider->writePromise(QUrl::fromLocalFile(destination), {}, promiseMaterializerFactory(materializer));
            QFile copied(destination);
            ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
            EXPECT_EQ(copied.readAll(), c.expectedFile.toUtf8());
        }
        backgroundCallPool().waitForDone();
        EXPECT_EQ(materializer->cleanups->load(), 1);
    }
    EXPECT_EQ(PromisedMediaFileError(PromisedMediaFileError::Kind::fileNotMaterialized).message(),
              QStringLiteral("The promised media file could not be materialized."));
}

TEST(PromisedMediaFileProvider, PassesTheMaterializersOwnErrorOn)
{
    test::TempFolder made;
    test::TempFolder drop;
    auto materializer =
        std::make_shared<PromiseScriptedMaterializer>(made.path(), QStringLiteral("source"), QStringList());
    materializer->failure = std::make_exception_ptr(std::runtime_error("camera disconnected"));
    const auto endpoint = std::make_shared<kestrum::test::FakeMediaEndpoint>(promiseEndpointID);
    const auto provider = PromisedMediaFileProvider::make(
        promisePayload(), promiseItem(QStringLiteral("IMG_1"), {{QStringLiteral("IMG_1.CR3"), MediaAssetKind::raw}}),
        endpoint);
    try {
        provider->writePromise(QUrl::fromLocalFile(drop.filePath(QStringLiteral("IMG_1.CR3"))), {},
                               promiseMaterializerFactory(materializer));
        ADD_FAILURE() << "the write succeeded";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "camera disconnected");
    }
}

TEST(PromisedMediaFileProvider, ANameFromTheSourceNeverReachesOutsideTheFolder)
{
    test::TempFolder root;
    root.write(QStringLiteral("secret.txt"), "private");
    const QString made = root.filePath(QStringLiteral("made"));
    ASSERT_TRUE(QDir().mkpath(made));
    const std::vector<QUrl> bases{QUrl::fromLocalFile(made + QStringLiteral("/source"))};

    EXPECT_FALSE(
        PromisedMediaFileProvider::locateMaterializedFile(bases, QStringLiteral("../secret.txt"), std::nullopt));
    EXPECT_FALSE(PromisedMediaFileProvider::locateMaterializedFile(bases, QStringLiteral("x"),
                                                                   QStringLiteral("/../../secret.txt")));

    const std::vector<std::pair<QString, QString>> names{{QStringLiteral("IMG_1.CR3"), QStringLiteral("IMG_1.CR3")},
                                                         {QStringLiteral("../../.profile"), QStringLiteral(".profile")},
                                                         {QStringLiteral("a/b/"), QStringLiteral("photo")},
                                                         {QStringLiteral(".."), QStringLiteral("photo")},
                                                         {QString(), QStringLiteral("photo")}};
    for (const auto& [name, expected] : names)
        EXPECT_EQ(PromisedMediaFileProvider::safeFilename(name), expected) << name.toStdString();
}
