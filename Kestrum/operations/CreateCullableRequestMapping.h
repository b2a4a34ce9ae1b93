#pragma once

#include "Kestrum/endpoint/CreateCullableProtectedSource.h"
#include "Kestrum/model/MediaEndpointDestinationRef.h"
#include "Kestrum/model/MediaEndpointKind.h"
#include "Kestrum/workflow/WorkflowOutputRole.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

namespace kestrum {

class CreateCullableRequest;
class CreateCullableStepContext;
class WorkflowCreateCullableStepContext;
struct Cullable;
struct MediaAsset;
struct CullableDetails;
struct CullableRef;
struct MaterializedIngestItem;
struct MaterializedWorkflowOutput;
struct XMPPayload;
struct XMPPayloadPatch;

// How the create steps turn their context into the request the destination
// endpoint receives: names, destinations, metadata patch and protected
// sources. Pure functions: nothing here suspends, fails or touches a file.
//
// Template rendering is the caller's: `TemplateTextRendering` renders one
// template text for the item with the step's subject and render options;
// `TemplatePayloadRendering` renders the template variables inside a whole
// payload the same way.
namespace CreateCullableRequestMapping {

using TemplateTextRendering = std::function<QString(const QString& templateText)>;
using TemplatePayloadRendering = std::function<XMPPayload(const XMPPayload& payload)>;

// The file the templates are rendered for: the first of the item's files
// that is neither an XMP sidecar nor a companion, else its first file;
// nothing for an item without files.
std::optional<MediaAsset> templateAsset(const Cullable& cullable);

// The rendered subfolder (or album) text: nothing when the template is absent
// or empty or renders to white space only; otherwise the rendering trimmed
// at both ends and not made path-safe, so a "/" inside makes nested folders.
// Empty, "." and ".." names and names holding control characters are left
// out; nothing when no name remains.
std::optional<QString> subdirectoryText(const std::optional<QString>& subdirectoryTemplate,
                                        const TemplateTextRendering& render);

// `destination` with the subfolder text appended as directory components
// (the raw value becomes the new folder URL's text, same endpoint). Unchanged
// without text, or when its raw value is not a URL; nothing when
// `destination` is absent.
std::optional<MediaEndpointDestinationRef>
folderDestination(const std::optional<MediaEndpointDestinationRef>& destination,
                  const std::optional<QString>& subdirectoryText);

// The destination of an ingest request: on a photo library "albumTitle:"
// followed by the subfolder text under the destination endpoint's id
// (whatever the context's destination), elsewhere the folder destination.
std::optional<MediaEndpointDestinationRef>
ingestDestination(const std::optional<MediaEndpointDestinationRef>& destination,
                  const std::optional<QString>& subdirectoryText, MediaEndpointKind destinationKind,
                  const MediaEndpointID& destinationEndpointID);

// The destinations of one workflow output, the first for the request's
// `destination`, the rest for `additionalDestinations`. On a photo library
// the album targets (or the album template, or the destination) in order,
// rendered, empty titles dropped, repeated raw values dropped; elsewhere the
// folder destination from the output role's subfolder template.
std::vector<MediaEndpointDestinationRef> workflowDestinations(const WorkflowCreateCullableStepContext& context,
                                                              WorkflowOutputRole role,
                                                              const TemplateTextRendering& render);

// The patch that turns `baseline` into `finalPayload` as it stands; nothing
// when it changes nothing.
std::optional<XMPPayloadPatch> metadataPatch(const XMPPayload& baseline, const XMPPayload& finalPayload);

// Whether an ingest patch is computed against the item's stored payload
// (true) or against an empty payload (false): stored only when the
// destination is not a photo library, no RAW processing is asked for and no
// metadata layer comes from the persistent overlay.
bool ingestPatchStartsFromStoredPayload(MediaEndpointKind destinationKind, bool hasRawProcessing,
                                        const std::optional<CullableDetails>& details);

// The patch a workflow delivery carries: only towards a photo library or with
// `includeSourceMetadata`, only for a payload, and nothing when the payload
// holds nothing. From a photo library to elsewhere, the workflow dates and a
// false favourite flag stay behind.
std::optional<XMPPayloadPatch> workflowMetadataPatch(const std::optional<XMPPayload>& payload,
                                                     bool includeSourceMetadata, MediaEndpointKind sourceKind,
                                                     MediaEndpointKind destinationKind);

// The protected sources with every entry naming `originalRef` re-pointed at
// `subjectRef` (selection and order kept).
std::vector<CreateCullableProtectedSource>
repointedProtectedSources(const std::vector<CreateCullableProtectedSource>& protectedSources,
                          const CullableRef& originalRef, const CullableRef& subjectRef);

// The request of an ingest create step for the operation `operationID`.
// `workingPayload` is what the templates see as the item's metadata (the
// stored payload with the snapshot merged in); `renderPayload` renders a
// metadata template's result. The item's files come from `item`.
CreateCullableRequest makeIngestCreateRequest(const QUuid& operationID, const Cullable& cullable,
                                              const std::optional<CullableDetails>& details,
                                              const MaterializedIngestItem& item,
                                              const CreateCullableStepContext& context,
                                              const XMPPayload& workingPayload, const TemplateTextRendering& render,
                                              const TemplatePayloadRendering& renderPayload);

// The request of a workflow delivery for one materialised output. `payload`
// and `creationDate` are what the operation's workflow state holds for the
// output's role.
CreateCullableRequest
makeWorkflowCreateRequest(const QString& requestID, const Cullable& cullable, const CullableRef& originalRef,
                          const std::optional<XMPPayload>& payload, MediaEndpointKind sourceKind,
                          const std::optional<QDateTime>& creationDate, const MaterializedWorkflowOutput& output,
                          const WorkflowCreateCullableStepContext& context, const TemplateTextRendering& render);

} // namespace CreateCullableRequestMapping
} // namespace kestrum
