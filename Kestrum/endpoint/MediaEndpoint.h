#pragma once

#include "Kestrum/endpoint/MediaEndpointCapabilities.h"
#include "Kestrum/endpoint/MediaEndpointReadBatch.h"
#include "Kestrum/model/CullableRef.h"
#include "Kestrum/model/MediaEndpointID.h"
#include "Kestrum/model/MediaEndpointKind.h"
#include "Kestrum/renditions/ImageAssetPreference.h"

#include <optional>
#include <stop_token>
#include <vector>

namespace kestrum {

class CreateCullableRequest;
struct CreateCullableResult;
struct Cullable;
struct CullableContainerMembership;
struct CullableDetails;
struct EXIFUpdate;
struct ImageReadRequest;
struct ImageRendition;
struct MediaEndpointContainerNode;
class MediaEndpointInterfaceQuery;
struct MediaEndpointOperation;
struct MediaEndpointOperationResult;

// A source of media: a folder, an FTP folder, a camera, the photo library,
// or a decorator over another endpoint. Everything that reads or changes a
// source holds it as a std::shared_ptr<MediaEndpoint>; copies of the pointer
// share the endpoint, whose mutable state is its own business and
// serialised by it. Every operation may be called from any thread,
// concurrently with any other.
//
// Abilities only some sources have are optional interfaces deriving
// (virtually) from this class. Ask for one with adoptedInterface<I>()
// (MediaEndpointInterfaceQuery.h), never with a bare dynamic_cast: a
// decorator implements interfaces it only passes through and answers as the
// endpoint it wraps. A concrete endpoint derives from the interfaces it
// adopts, or from MediaEndpoint (virtually, when it adopts any interface).
//
// Rules every implementation keeps:
// - A ref whose endpointID is not id() is never served: a single-item read
//   throws MediaEndpointReadError::wrongEndpoint(), a batch read lists it in
//   failuresByRef with wrongEndpoint.
// - Reads block until done and may throw CancellationError once `stop` is
//   triggered. A batch read puts each item's problem in failuresByRef (build
//   batches with MediaEndpointReadBatch::assemble); a thrown error concerns
//   the whole call. An empty optional is an answer, not an error.
// - Writes never throw: every refusal and failure is reported per item in
//   their result.
// - Each call of a stream operation returns a new, independent channel; when
//   its receiver goes away the endpoint stops feeding it.
class MediaEndpoint {
public:
    virtual ~MediaEndpoint();

    // The endpoint's identity, fixed for its life: the endpointID of every
    // ref it hands out.
    virtual MediaEndpointID id() const = 0;
    virtual MediaEndpointKind kind() const = 0;
    // What the source accepts now; may change while the endpoint lives, so
    // callers that act on the current set read it again.
    virtual MediaEndpointCapabilities capabilities() const = 0;

    // Every item in the endpoint's scope, in no promised order.
    virtual std::vector<Cullable> loadCullables(std::stop_token stop) = 0;

    // The source's containers (folders, albums) as tree nodes, in no promised order.
    virtual std::vector<MediaEndpointContainerNode> loadContainerNodes(std::stop_token stop) = 0;

    // For each requested item, the containers that hold it. The default,
    // for sources without containers of their own: throws CancellationError
    // when `stop` is already triggered; each own ref gets a membership with
    // no containers, each foreign ref fails with wrongEndpoint, none is absent.
    virtual MediaEndpointReadBatch<CullableContainerMembership>
    loadContainerMemberships(const std::vector<CullableRef>& refs, std::stop_token stop);

    // The details of one item, read from the files `assetPreference` picks;
    // nothing when the source has none for it.
    virtual std::optional<CullableDetails> loadDetails(const CullableRef& ref, ImageAssetPreference assetPreference,
                                                       std::stop_token stop) = 0;

    // One rendition for one request; nothing when the source has none to give.
    virtual std::optional<ImageRendition> loadImages(const ImageReadRequest& request, std::stop_token stop) = 0;

    // Writes EXIF corrections to the selected files of the named items. The
    // result names each handled ref in `succeeded` or `failed`, or warns
    // about it.
    virtual MediaEndpointOperationResult updateEXIF(const std::vector<EXIFUpdate>& updates, std::stop_token stop) = 0;

    // Carries out one operation (Trash, delete, rename, metadata update,
    // label, lock, container membership) on every item it names. An
    // operation the source does not support fails every item it names.
    virtual MediaEndpointOperationResult perform(const MediaEndpointOperation& operation, std::stop_token stop) = 0;

    // Creates items on the source from local files, answering every request
    // in the result.
    virtual CreateCullableResult createCullables(const std::vector<CreateCullableRequest>& requests,
                                                 std::stop_token stop) = 0;

    // Whether this endpoint answers to the optional interface `query` names,
    // asked only when its type implements that interface. An endpoint
    // answers to everything it implements (the default); a decorator answers
    // for a pass-through interface as the endpoint it wraps does, with
    // `query.isAdoptedBy(wrapped)`.
    virtual bool answersInterfaceQuery(const MediaEndpointInterfaceQuery& query) const;

protected:
    MediaEndpoint() = default;
    MediaEndpoint(const MediaEndpoint&) = default;
    MediaEndpoint& operator=(const MediaEndpoint&) = default;
};

} // namespace kestrum
