#include "Kestrum/filesystem/FilesystemCopyPlan.h"
#include "Kestrum/model/PathText.h"

#include "Kestrum/bridges/XMPBridge.h"
#include "Kestrum/filesystem/FileNameRules.h"
#include "Kestrum/filesystem/FilesystemEndpointError.h"
#include "Kestrum/filesystem/FilesystemPaths.h"
#include "Kestrum/model/MediaAssetKind.h"
#include "Kestrum/model/XMPWritePolicy.h"
#include "Kestrum/xmp/XMPMeta.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace kestrum {

namespace {

using Reason = MediaEndpointOperationFailureReason;

using filesystemEndpointText::tr;

bool isEmbeddable(const QString& path)
{
    static const QStringList extensions{"jpg", "jpeg", "heic", "heif", "hif", "dng"};
    return extensions.contains(QFileInfo(path).suffix().toLower());
}

std::optional<XMPWritePlacement> placementOf(const QString& path, const XMPWritePolicy& policy)
{
    return policy.placementForExtension(QFileInfo(path).suffix());
}

} // namespace

bool FilesystemCopyPlan::transfersXMPSidecar(const QStringList& sources, const std::optional<QString>& xmpSource,
                                             const XMPWritePolicy& policy)
{
    if (!xmpSource)
        return false;
    QStringList media;
    for (const QString& source : sources)
        if (isPrimaryKind(mediaAssetKindOfPath(source)))
            media.append(source);
    if (media.isEmpty() || policy.writesSidecarAlongsideEmbedded)
        return true;
    return std::any_of(media.cbegin(), media.cend(), [&](const QString& file) {
        return !isEmbeddable(file) || placementOf(file, policy) != XMPWritePlacement::embedded;
    });
}

FilesystemCopyPlan FilesystemCopyPlan::make(const QStringList& sources, const QString& destinationFolder,
                                            const QString& baseName, WorkflowExtensionCaseOption extensionCase,
                                            const XMPWritePolicy& policy)
{
    FilesystemCopyPlan plan;
    for (const QString& source : sources) {
        if (mediaAssetKindOfPath(source) == MediaAssetKind::xmp) {
            plan.xmpSource = source;
            break;
        }
    }
    const bool carriesSidecar = transfersXMPSidecar(sources, plan.xmpSource, policy);
    for (const QString& source : sources) {
        const MediaAssetKind kind = mediaAssetKindOfPath(source);
        if (kind == MediaAssetKind::xmp && !carriesSidecar)
            continue;
        const QString destination =
            destinationFolder + u'/' + renamedFileName(lastPathComponent(source), baseName, extensionCase);
        plan.moves.push_back({source, destination});
        if (isPrimaryKind(kind) && placementOf(source, policy) == XMPWritePlacement::embedded)
            plan.embeddedDestinations.append(destination);
    }
    return plan;
}

QStringList FilesystemCopyPlan::existingStraySidecars(const QString& destinationFolder, const QString& baseName) const
{
    QStringList stems{destinationFolder + u'/' + baseName};
    for (const auto& move : moves) {
        if (isPrimaryKind(mediaAssetKindOfPath(move.destination)))
            stems.append(move.destination);
    }
    QStringList strays;
    for (const QString& stem : stems) {
        for (const char* extension : {".xmp", ".XMP"}) {
            const QString candidate = stem + QLatin1String(extension);
            const bool planned = std::any_of(moves.begin(), moves.end(),
                                             [&](const auto& move) { return move.destination == candidate; });
            if (!planned && !strays.contains(candidate) && entryExists(candidate))
                strays.append(candidate);
        }
    }
    return strays;
}

bool FilesystemCopyPlan::collides(const QString& destinationFolder, const QString& baseName) const
{
    for (const auto& move : moves) {
        if (move.destination != move.source && entryExists(move.destination))
            return true;
    }
    return !existingStraySidecars(destinationFolder, baseName).isEmpty();
}

std::optional<QByteArray> FilesystemCopyPlan::readSidecarForEmbedding() const
{
    if (!xmpSource || embeddedDestinations.isEmpty())
        return std::nullopt;
    QFile file(*xmpSource);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

void FilesystemCopyPlan::embedXMPSidecar(const std::optional<QByteArray>& sidecar) const
{
    if (!xmpSource)
        return;
    for (const QString& destination : embeddedDestinations) {
        const std::shared_ptr<XMPMeta> source = sidecar ? XMPMeta::initWithData(QString::fromUtf8(*sidecar)) : nullptr;
        if (!source)
            throw FilesystemEndpointError(Reason::conflict(tr("Could not read XMP sidecar")));
        std::shared_ptr<XMPMeta> target = XMPMeta::initWithFilePath(destination);
        if (!target)
            target = XMPMeta::init();
        if (!target || !xmpBridgeMergeMeta(target->raw(), source->raw()))
            throw FilesystemEndpointError(
                Reason::conflict(tr("Could not merge XMP sidecar into ") + lastPathComponent(destination)));
        try {
            target->write(QUrl::fromLocalFile(destination));
        } catch (...) {
            throw FilesystemEndpointError(
                Reason::unknown(tr("Could not embed XMP sidecar into ") + lastPathComponent(destination)));
        }
    }
}

} // namespace kestrum
