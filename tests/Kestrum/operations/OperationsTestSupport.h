#pragma once

// Small builders for the operation-step tests: an endpoint that only has an
// identity and a kind, and contexts whose fields the tests do not look at
// filled with plain values.

#include "tests/Kestrum/endpoint/FakeMediaEndpoint.h"

#include "Kestrum/endpoint/CreateCullableSourceFileOperation.h"
#include "Kestrum/operations/CreateCullableStepContext.h"
#include "Kestrum/operations/WorkflowCreateCullableStepContext.h"
#include "Kestrum/xmp/XMPPayload.h"

#include <memory>

namespace kestrum::test {

inline std::shared_ptr<FakeMediaEndpoint> makeEndpoint(const QString& id,
                                                       MediaEndpointKind kind = MediaEndpointKind::filesystem)
{
    return std::make_shared<FakeMediaEndpoint>(MediaEndpointID{id}, kind);
}

// The endpoint that receives what the tests create.
inline const MediaEndpointID destinationID{QStringLiteral("dest")};

// A payload that sets only the IPTC headline.
inline XMPPayload headline(const QString& text)
{
    XMPPayload payload;
    payload.iptcCore.headline = text;
    return payload;
}

inline CullableRef itemRef(const QString& rawValue, const QString& endpoint = QStringLiteral("source"))
{
    return CullableRef{MediaEndpointID{endpoint}, rawValue};
}

// What a workflow create context holds beyond the fields a test varies.
struct WorkflowCreateFields {
    std::shared_ptr<MediaEndpoint> endpoint = makeEndpoint(QStringLiteral("dest"));
    std::optional<MediaEndpointDestinationRef> destination;
    QString filenameTemplate = QStringLiteral("name");
    std::optional<QString> subdirectoryTemplate;
    std::optional<QString> albumTemplate;
    std::optional<std::vector<WorkflowApplePhotosAlbumTarget>> albumTargets;
    std::optional<QString> originalFilesFilenameTemplate;
    std::optional<QString> originalFilesSubdirectoryTemplate;
    bool includeSourceMetadata = false;
    CreateCullableSourceFileOperation sourceFileOperation = CreateCullableSourceFileOperation::copy;
    std::optional<MediaAssetSelection> nativeMoveSelection;
    std::vector<CreateCullableProtectedSource> protectedSources;

    WorkflowCreateCullableStepContext make() const
    {
        return WorkflowCreateCullableStepContext(
            endpoint, destination, filenameTemplate, subdirectoryTemplate, albumTemplate, albumTargets,
            originalFilesFilenameTemplate, originalFilesSubdirectoryTemplate, TemplateSequence(1, 3), 0, 1, {}, {},
            QStringLiteral("="), NameCollisionPolicy::appendNumber, WorkflowExtensionCaseOption::preserve,
            XMPWritePolicy::sidecarOnly, includeSourceMetadata, FinderLabel::red, sourceFileOperation,
            nativeMoveSelection, protectedSources);
    }
};

// What an ingest create context holds beyond the fields a test varies.
struct IngestCreateFields {
    std::shared_ptr<MediaEndpoint> endpoint = makeEndpoint(QStringLiteral("dest"));
    std::optional<MediaEndpointDestinationRef> destination;
    QString filenameTemplate = QStringLiteral("name");
    std::optional<QString> subdirectoryTemplate;
    MediaAssetSelection assetSelection = MediaAssetSelection::all();
    std::optional<XMPMetadataTemplate> metadataTemplate;
    std::optional<IngestRAWProcessing> rawProcessing;
    bool copiesAssetsConcurrently = true;

    CreateCullableStepContext make() const
    {
        return CreateCullableStepContext(
            endpoint, destination, filenameTemplate, subdirectoryTemplate, TemplateSequence(1, 3), 0,
            TemplateSequence(1, 1), 0, 1, {}, {}, QStringLiteral("="), assetSelection, NameCollisionPolicy::skip,
            WorkflowExtensionCaseOption::lowercase, XMPWritePolicy::embeddedJPEG, metadataTemplate, std::nullopt,
            FinderLabel::green, rawProcessing, false, copiesAssetsConcurrently, nullptr);
    }
};

} // namespace kestrum::test
