#include "app/grid/PromisedMediaFileProvider.h"

#include "Kestrum/camera/ImageCaptureCameraSourceMaterializer.h"
#include "Kestrum/core/Logging.h"
#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/ftp/FTPSourceMaterializer.h"
#include "Kestrum/model/MediaAssetSelection.h"
#include "Kestrum/operations/FilesystemIngestMaterializer.h"
#include "Kestrum/operations/IngestSourceMaterializer.h"
#include "app/common/BackgroundCall.h"

#include <QDir>
#include <QFileInfo>
#include <QThreadPool>

#include <algorithm>
#include <filesystem>

namespace vantrel {

KESTRUM_LOGGING_CATEGORY(lcPromisedMediaFiles, KESTRUM_LOG_SUBSYSTEM_APP, "PromisedMediaFiles")

QString PromisedMediaFileError::message() const
{
    switch (kind) {
    case Kind::itemUnavailable:
        return QStringLiteral("The promised media item is unavailable.");
    case Kind::fileNotMaterialized:
        return QStringLiteral("The promised media file could not be materialized.");
    }
    return {};
}

PromisedMediaFileProvider::PromisedMediaFileProvider(std::optional<QByteArray> payload, std::optional<QString> filename,
                                                     std::optional<kestrum::Cullable> cullable,
                                                     std::shared_ptr<kestrum::MediaEndpoint> endpoint,
                                                     std::optional<QString> assetExtension)
    : payload_(std::move(payload)), filename_(std::move(filename)), cullable_(std::move(cullable)),
      endpoint_(std::move(endpoint)), assetExtension_(std::move(assetExtension))
{
}

std::optional<kestrum::MediaAsset> PromisedMediaFileProvider::primaryPromisedAsset(const kestrum::Cullable& item)
{
    using kestrum::MediaAssetKind;
    // The processed file, else the RAW file, else the video; sidecars never.
    for (const MediaAssetKind kind : {MediaAssetKind::processed, MediaAssetKind::raw, MediaAssetKind::video}) {
        const auto found = std::find_if(item.assets.begin(), item.assets.end(),
                                        [kind](const kestrum::MediaAsset& asset) { return asset.kind == kind; });
        if (found != item.assets.end())
            return *found;
    }
    return std::nullopt;
}

std::optional<PromisedMediaFileProvider>
PromisedMediaFileProvider::make(const GridDragPayload& payload, const kestrum::Cullable& item,
                                std::shared_ptr<kestrum::MediaEndpoint> endpoint)
{
    const auto asset = primaryPromisedAsset(item);
    if (!asset)
        return std::nullopt;
    QString name = asset->displayName.value_or(QString());
    if (name.isEmpty()) {
        name = item.baseName.value_or(QString());
        if (!name.isEmpty() && asset->fileExtension && !asset->fileExtension->isEmpty())
            name += QLatin1Char('.') + *asset->fileExtension;
    }
    if (name.isEmpty())
        return std::nullopt;
    return PromisedMediaFileProvider(payload.encoded(), name, item, std::move(endpoint), asset->fileExtension);
}

std::shared_ptr<kestrum::IngestSourceMaterializer>
PromisedMediaFileProvider::defaultMaterializer(kestrum::MediaEndpointKind kind)
{
    using kestrum::MediaEndpointKind;
    switch (kind) {
    case MediaEndpointKind::filesystem:
    case MediaEndpointKind::immich:
        return std::make_shared<kestrum::FilesystemIngestMaterializer>();
    case MediaEndpointKind::camera:
        return std::make_shared<kestrum::ImageCaptureCameraSourceMaterializer>();
    case MediaEndpointKind::ftp:
        return std::make_shared<kestrum::FTPSourceMaterializer>();
    case MediaEndpointKind::applePhotos:
        return nullptr;
    }
    return nullptr;
}

QString PromisedMediaFileProvider::filename() const
{
    return filename_.value_or(QStringLiteral("photo"));
}

QString PromisedMediaFileProvider::safeFilename(const QString& name)
{
    const QString last = name.section(QLatin1Char('/'), -1);
    if (last.isEmpty() || last == QLatin1String(".") || last == QLatin1String(".."))
        return QStringLiteral("photo");
    return last;
}

QString PromisedMediaFileProvider::safeFilename() const
{
    return safeFilename(filename());
}

namespace {

bool isSingleNameComponent(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") &&
           name != QLatin1String("..");
}

} // namespace

std::optional<QString> PromisedMediaFileProvider::locateMaterializedFile(const std::vector<QUrl>& localBaseURLs,
                                                                         const QString& filename,
                                                                         const std::optional<QString>& assetExtension)
{
    const bool hasExtension =
        assetExtension && !assetExtension->isEmpty() && !assetExtension->contains(QLatin1Char('/'));
    const bool nameIsSafe = isSingleNameComponent(filename);
    for (const QUrl& base : localBaseURLs) {
        const QString basePath = base.toLocalFile();
        if (basePath.isEmpty())
            continue;
        const QFileInfo baseInfo(basePath);
        const QDir folder = baseInfo.dir();
        QStringList candidates;
        if (hasExtension)
            candidates.append(basePath + QLatin1Char('.') + *assetExtension);
        if (nameIsSafe)
            candidates.append(folder.filePath(filename));
        for (const QString& candidate : candidates) {
            if (QFileInfo::exists(candidate))
                return candidate;
        }
        if (!folder.exists())
            continue;
        const QStringList entries =
            folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
        for (const QString& entry : entries) {
            if (nameIsSafe && entry.compare(filename, Qt::CaseInsensitive) == 0)
                return folder.filePath(entry);
        }
        if (hasExtension) {
            const QString baseName = baseInfo.fileName();
            for (const QString& entry : entries) {
                const qsizetype dot = entry.lastIndexOf(QLatin1Char('.'));
                if (dot <= 0)
                    continue;
                if (entry.mid(dot + 1).compare(*assetExtension, Qt::CaseInsensitive) == 0 &&
                    entry.left(dot) == baseName)
                    return folder.filePath(entry);
            }
        }
    }
    return std::nullopt;
}

void PromisedMediaFileProvider::writePromise(const QUrl& destination, std::stop_token stop,
                                             const MaterializerFactory& materializerFactory) const
{
    if (!cullable_ || !endpoint_)
        throw PromisedMediaFileError(PromisedMediaFileError::Kind::itemUnavailable);
    const auto materializer = materializerFactory ? materializerFactory(endpoint_->kind()) : nullptr;
    if (!materializer)
        throw PromisedMediaFileError(PromisedMediaFileError::Kind::itemUnavailable);

    kestrum::MaterializedIngestItem item =
        materializer->materialize(*cullable_, endpoint_, kestrum::MediaAssetSelection::all(), stop);
    auto cleanUp = [cleanup = std::move(item.cleanup)] {
        if (!cleanup)
            return;
        backgroundCallPool().start([cleanup] {
            try {
                cleanup();
            } catch (const std::exception& failure) {
                qCWarning(lcPromisedMediaFiles, "Removing a materialized file failed: %s", failure.what());
            }
        });
    };
    const auto located = locateMaterializedFile({item.localBaseURL}, filename(), assetExtension_);
    if (!located) {
        cleanUp();
        throw PromisedMediaFileError(PromisedMediaFileError::Kind::fileNotMaterialized);
    }
    try {
        std::filesystem::copy_file(std::filesystem::path(located->toStdString()),
                                   std::filesystem::path(destination.toLocalFile().toStdString()),
                                   std::filesystem::copy_options::none);
    } catch (...) {
        cleanUp();
        throw;
    }
    cleanUp();
}

} // namespace vantrel
