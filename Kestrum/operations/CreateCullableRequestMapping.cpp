#include "Kestrum/operations/CreateCullableRequestMapping.h"

#include "Kestrum/endpoint/CreateCullableRequest.h"
#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/endpoint/CullableDetails.h"
#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/model/PathText.h"
#include "Kestrum/operations/CreateCullableStepContext.h"
#include "Kestrum/operations/MaterializedIngestItem.h"
#include "Kestrum/operations/WorkflowCreateCullableStepContext.h"
#include "Kestrum/templates/TemplateStringUtilities.h"
#include "Kestrum/workflow/MaterializedWorkflowOutput.h"
#include "Kestrum/xmp/XMPPayload.h"
#include "Kestrum/xmp/XMPPayloadPatch.h"

#include <QDir>
#include <QSet>
#include <QStringList>
#include <QUrl>

#include <algorithm>

namespace kestrum::CreateCullableRequestMapping {
namespace {

const QString albumTitlePrefix = QStringLiteral("albumTitle:");

// The folder names of a rendered subfolder text ("2024/Trip"). Leading dots
// are removed from every name, and names left empty ("", ".", "..") are left
// out: the text may come from an item's metadata and must neither lead out
// of the destination folder nor make hidden folders.
QString relativeFolderPath(const QString& text)
{
    QStringList kept;
    for (const auto& component : text.split(QLatin1Char('/'))) {
        qsizetype dots = 0;
        while (dots < component.size() && component[dots] == QLatin1Char('.'))
            ++dots;
        if (dots < component.size())
            kept << component.sliced(dots);
    }
    return kept.join(QLatin1Char('/'));
}

// The rendered text with the folder names a destination must not receive
// left out: empty names, "." and "..", and names holding control
// characters. The text comes from item metadata and must neither lead out
// of the destination nor make names no file system shows sanely. Applies to
// album titles as well as folders.
QString safeSubdirectoryText(const QString& text)
{
    QStringList kept;
    for (const auto& component : text.split(QLatin1Char('/'))) {
        if (component.isEmpty() || component == QLatin1String(".") || component == QLatin1String(".."))
            continue;
        const bool hasControl = std::any_of(component.cbegin(), component.cend(),
                                            [](QChar c) { return c.category() == QChar::Other_Control; });
        if (!hasControl)
            kept << component;
    }
    return kept.join(QLatin1Char('/'));
}

// The URL of `folder` with `text` ("2024/Trip") appended as folders.
std::optional<QString> appendingDirectoryComponents(const QString& folder, const QString& text)
{
    const QString components = relativeFolderPath(text);
    if (components.isEmpty())
        return std::nullopt;
    // Local folders are named by a file URL, or by "file:" and a plain path.
    std::optional<QString> localPath;
    if (folder.startsWith(QLatin1String("file:/")) && !folder.startsWith(QLatin1String("file://")))
        localPath = folder.mid(5);
    else
        localPath = localPathFromFileURLText(folder);
    if (localPath) {
        const QString base = localPath->endsWith(QLatin1Char('/')) ? *localPath : *localPath + QLatin1Char('/');
        return fileURLText(QDir::cleanPath(base + components), true);
    }
    const QUrl url(folder, QUrl::StrictMode);
    if (folder.isEmpty() || !url.isValid())
        return std::nullopt;
    QUrl out = url;
    QString path = url.path(QUrl::FullyDecoded);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    path += components;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    out.setPath(path, QUrl::DecodedMode);
    out.setQuery(QString());
    out.setFragment(QString());
    out.setUserInfo(QString());
    return out.toString(QUrl::FullyEncoded);
}

std::optional<QDateTime> captureDate(const std::optional<CullableDetails>& details)
{
    if (!details || !details->exif)
        return std::nullopt;
    if (const auto timestamp = details->exif->data.captureTimestamp())
        return timestamp->date;
    return std::nullopt;
}

QString baseName(const QString& filenameTemplate, const TemplateTextRendering& render)
{
    return TemplateStringUtilities::sanitizePathComponent(render(filenameTemplate));
}

} // namespace

std::optional<MediaAsset> templateAsset(const Cullable& cullable)
{
    for (const auto& asset : cullable.assets) {
        if (!isSidecarKind(asset.kind))
            return asset;
    }
    if (cullable.assets.empty())
        return std::nullopt;
    return cullable.assets.front();
}

std::optional<QString> subdirectoryText(const std::optional<QString>& subdirectoryTemplate,
                                        const TemplateTextRendering& render)
{
    if (!subdirectoryTemplate || subdirectoryTemplate->isEmpty())
        return std::nullopt;
    const QString text = safeSubdirectoryText(render(*subdirectoryTemplate).trimmed());
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

std::optional<MediaEndpointDestinationRef>
folderDestination(const std::optional<MediaEndpointDestinationRef>& destination,
                  const std::optional<QString>& subdirectoryText)
{
    if (!destination || !subdirectoryText)
        return destination;
    const auto rawValue = appendingDirectoryComponents(destination->rawValue, *subdirectoryText);
    if (!rawValue)
        return destination;
    return MediaEndpointDestinationRef{destination->endpointID, *rawValue};
}

std::optional<MediaEndpointDestinationRef>
ingestDestination(const std::optional<MediaEndpointDestinationRef>& destination,
                  const std::optional<QString>& subdirectoryText, MediaEndpointKind destinationKind,
                  const MediaEndpointID& destinationEndpointID)
{
    if (!subdirectoryText)
        return destination;
    if (destinationKind == MediaEndpointKind::applePhotos)
        return MediaEndpointDestinationRef{destinationEndpointID, albumTitlePrefix + *subdirectoryText};
    return folderDestination(destination, subdirectoryText);
}

std::vector<MediaEndpointDestinationRef> workflowDestinations(const WorkflowCreateCullableStepContext& context,
                                                              WorkflowOutputRole role,
                                                              const TemplateTextRendering& render)
{
    const auto& endpoint = *context.destinationEndpoint();
    if (endpoint.kind() != MediaEndpointKind::applePhotos) {
        const auto& subdirectoryTemplate = role == WorkflowOutputRole::originalFiles
                                               ? context.originalFilesSubdirectoryTemplate()
                                               : context.subdirectoryTemplate();
        const auto destination =
            folderDestination(context.destination(), subdirectoryText(subdirectoryTemplate, render));
        return destination ? std::vector{*destination} : std::vector<MediaEndpointDestinationRef>{};
    }

    std::vector<WorkflowApplePhotosAlbumTarget> targets;
    if (context.applePhotosAlbumTargets())
        targets = *context.applePhotosAlbumTargets();
    else if (context.albumTemplate() && !context.albumTemplate()->isEmpty())
        targets.push_back(WorkflowApplePhotosAlbumTarget::albumTemplate(*context.albumTemplate()));
    else if (context.destination())
        targets.push_back(WorkflowApplePhotosAlbumTarget::existing(*context.destination()));

    const MediaEndpointID endpointID = endpoint.id();
    std::vector<MediaEndpointDestinationRef> destinations;
    QSet<QString> produced;
    for (const auto& target : targets) {
        QString rawValue;
        if (const auto* existing = std::get_if<WorkflowApplePhotosAlbumTarget::Existing>(&target.value)) {
            rawValue = existing->album.rawValue;
        } else {
            const QString title =
                render(std::get<WorkflowApplePhotosAlbumTarget::Template>(target.value).titleTemplate).trimmed();
            if (title.isEmpty())
                continue;
            rawValue = albumTitlePrefix + title;
        }
        if (produced.contains(rawValue))
            continue;
        produced.insert(rawValue);
        destinations.push_back(MediaEndpointDestinationRef{endpointID, rawValue});
    }
    return destinations;
}

std::optional<XMPPayloadPatch> metadataPatch(const XMPPayload& baseline, const XMPPayload& finalPayload)
{
    auto patch = XMPPayloadPatch::difference(baseline, finalPayload, false);
    if (patch.isEmpty())
        return std::nullopt;
    return patch;
}

bool ingestPatchStartsFromStoredPayload(MediaEndpointKind destinationKind, bool hasRawProcessing,
                                        const std::optional<CullableDetails>& details)
{
    if (destinationKind == MediaEndpointKind::applePhotos || hasRawProcessing)
        return false;
    if (details && details->metadata) {
        for (const auto& layer : details->metadata->layers) {
            if (layer.source.kind() == XMPMetadataSource::Kind::persistentOverlay)
                return false;
        }
    }
    return true;
}

std::optional<XMPPayloadPatch> workflowMetadataPatch(const std::optional<XMPPayload>& payload,
                                                     bool includeSourceMetadata, MediaEndpointKind sourceKind,
                                                     MediaEndpointKind destinationKind)
{
    if (!payload || (destinationKind != MediaEndpointKind::applePhotos && !includeSourceMetadata))
        return std::nullopt;
    XMPPayload delivered = *payload;
    if (sourceKind == MediaEndpointKind::applePhotos && destinationKind != MediaEndpointKind::applePhotos) {
        delivered.workflow.createDate.reset();
        delivered.workflow.modifyDate.reset();
        if (delivered.vantrel.isFavorite == false)
            delivered.vantrel.isFavorite.reset();
    }
    return metadataPatch(XMPPayload{}, delivered);
}

std::vector<CreateCullableProtectedSource>
repointedProtectedSources(const std::vector<CreateCullableProtectedSource>& protectedSources,
                          const CullableRef& originalRef, const CullableRef& subjectRef)
{
    auto out = protectedSources;
    for (auto& source : out) {
        if (source.cullable == originalRef)
            source.cullable = subjectRef;
    }
    return out;
}

CreateCullableRequest makeIngestCreateRequest(const QUuid& operationID, const Cullable& /*cullable*/,
                                              const std::optional<CullableDetails>& details,
                                              const MaterializedIngestItem& item,
                                              const CreateCullableStepContext& context,
                                              const XMPPayload& workingPayload, const TemplateTextRendering& render,
                                              const TemplatePayloadRendering& renderPayload)
{
    const auto& endpoint = *context.destinationEndpoint();
    const MediaEndpointKind destinationKind = endpoint.kind();

    const XMPPayload basePayload = details && details->metadata ? details->metadata->payload : XMPPayload{};
    // A template's result is cleaned up (IPTC texts trimmed, empty entries
    // dropped); the item's own metadata travels as it is.
    const XMPPayload finalPayload = context.metadataTemplate()
                                        ? renderPayload(context.metadataTemplate()->apply(workingPayload)).normalized()
                                        : workingPayload;
    const bool fromStored =
        ingestPatchStartsFromStoredPayload(destinationKind, context.rawProcessing().has_value(), details);

    return CreateCullableRequest(
        CreateCullableRequestID{operationID.toString(QUuid::WithoutBraces).toUpper()}, item.localBaseURL,
        item.localAssetURLs, CreateCullableSourceFileOperation::copy, baseName(context.filenameTemplate(), render),
        ingestDestination(context.destination(), subdirectoryText(context.subdirectoryTemplate(), render),
                          destinationKind, endpoint.id()),
        {}, context.rawProcessing() ? MediaAssetSelection::kind(MediaAssetKind::processed) : context.assetSelection(),
        context.collisionPolicy(), context.extensionCase(), context.xmpWritePolicy(),
        metadataPatch(fromStored ? basePayload : XMPPayload{}, finalPayload), captureDate(details),
        context.finderLabel(), context.copiesAssetsConcurrently(), {});
}

CreateCullableRequest
makeWorkflowCreateRequest(const QString& requestID, const Cullable& cullable, const CullableRef& originalRef,
                          const std::optional<XMPPayload>& payload, MediaEndpointKind sourceKind,
                          const std::optional<QDateTime>& creationDate, const MaterializedWorkflowOutput& output,
                          const WorkflowCreateCullableStepContext& context, const TemplateTextRendering& render)
{
    const bool isOriginalFiles = output.role == WorkflowOutputRole::originalFiles;
    const QString& filenameTemplate = isOriginalFiles && context.originalFilesFilenameTemplate()
                                          ? *context.originalFilesFilenameTemplate()
                                          : context.filenameTemplate();
    auto destinations = workflowDestinations(context, output.role, render);
    std::optional<MediaEndpointDestinationRef> destination;
    if (!destinations.empty()) {
        destination = destinations.front();
        destinations.erase(destinations.begin());
    }

    return CreateCullableRequest(
        CreateCullableRequestID{requestID}, output.localBaseURL, output.localAssetURLs, context.sourceFileOperation(),
        baseName(filenameTemplate, render) + output.preferredBaseNameSuffix.value_or(QString()), destination,
        std::move(destinations), output.assetSelection, context.collisionPolicy(), context.extensionCase(),
        context.xmpWritePolicy(),
        workflowMetadataPatch(payload, context.includeSourceMetadata(), sourceKind,
                              context.destinationEndpoint()->kind()),
        creationDate, context.finderLabel(), false,
        repointedProtectedSources(context.protectedSources(), originalRef, cullable.ref));
}

} // namespace kestrum::CreateCullableRequestMapping
