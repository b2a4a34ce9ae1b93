#include "Kestrum/templates/CullableFingerprint.h"

#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/model/MediaAssetSelection.h"
#include "Kestrum/model/PathText.h"

#include <QCryptographicHash>
#include <QFile>
#include <QPromise>
#include <QThreadPool>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <utility>

namespace kestrum::CullableFingerprint {

namespace {

template <typename Work> QFuture<std::optional<QString>> runInPool(Work work)
{
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    QFuture<std::optional<QString>> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)]() mutable {
        promise->addResult(work());
        promise->finish();
    });
    return future;
}

std::optional<QString> fingerprintOfPath(const QString& path)
{
    // Only regular files have content to sample: opening a named pipe would
    // wait for a writer.
    std::error_code error;
    if (!std::filesystem::is_regular_file(QFile::encodeName(path).toStdString(), error))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray sample;
    sample.reserve(sampleByteCount);
    while (sample.size() < sampleByteCount) {
        const QByteArray chunk = file.read(sampleByteCount - sample.size());
        if (chunk.isEmpty())
            break;
        sample += chunk;
    }
    // A read error after some bytes leaves the sample incomplete; a partial
    // sample must not pass for the file's fingerprint.
    if (sample.isEmpty() || (sample.size() < sampleByteCount && file.error() != QFileDevice::NoError))
        return std::nullopt;

    const QByteArray digest = QCryptographicHash::hash(sample, QCryptographicHash::Sha256).toHex();
    const qint64 size = file.size();
    return QStringLiteral("sha256p:") + QString::fromLatin1(digest) + u':' + QString::number(size > 0 ? size : 0);
}

} // namespace

std::optional<MediaAsset> largestAsset(MediaAssetKind kind, const std::vector<MediaAsset>& assets)
{
    const MediaAsset* best = nullptr;
    for (const auto& asset : assets) {
        if (asset.kind != kind)
            continue;
        if (!best || asset.byteSize.value_or(0) > best->byteSize.value_or(0))
            best = &asset;
    }
    if (!best)
        return std::nullopt;
    return *best;
}

std::optional<MediaAsset> primaryAsset(const Cullable& cullable, const MediaAssetSelection& selection)
{
    std::vector<MediaAsset> kept;
    for (const auto& asset : cullable.assets) {
        if (!isSidecarKind(asset.kind) && selection.selects(asset))
            kept.push_back(asset);
    }
    const auto has = [&kept](MediaAssetKind kind) {
        return std::any_of(kept.begin(), kept.end(), [kind](const MediaAsset& a) { return a.kind == kind; });
    };
    if (has(MediaAssetKind::raw))
        return *std::find_if(kept.begin(), kept.end(),
                             [](const MediaAsset& a) { return a.kind == MediaAssetKind::raw; });
    if (has(MediaAssetKind::processed))
        return largestAsset(MediaAssetKind::processed, kept);
    if (has(MediaAssetKind::video))
        return largestAsset(MediaAssetKind::video, kept);
    if (kept.empty())
        return std::nullopt;
    return kept.front();
}

std::optional<QString> fingerprint(const Cullable& cullable, const MediaAssetSelection& selection)
{
    const auto asset = primaryAsset(cullable, selection);
    if (!asset)
        return std::nullopt;
    const auto path = localPathFromFileURLText(asset->ref.rawValue);
    if (!path)
        return std::nullopt;
    return fingerprintOfPath(*path);
}

QFuture<std::optional<QString>> fingerprintAsync(const Cullable& cullable, const MediaAssetSelection& selection)
{
    return runInPool([cullable, selection] { return fingerprint(cullable, selection); });
}

std::optional<QString> fingerprintOfFile(const QUrl& fileURL)
{
    if (!fileURL.isValid() || !fileURL.isLocalFile())
        return std::nullopt;
    return fingerprintOfPath(fileURL.toLocalFile());
}

QFuture<std::optional<QString>> fingerprintOfFileAsync(const QUrl& fileURL)
{
    return runInPool([fileURL] { return fingerprintOfFile(fileURL); });
}

} // namespace kestrum::CullableFingerprint
