#pragma once

#include "Kestrum/endpoint/CreateCullableRequest.h"
#include "Kestrum/endpoint/CreateCullableResult.h"
#include "Kestrum/endpoint/MediaEndpoint.h"

#include <QString>

#include <functional>

namespace kestrum {

// Creates an item from files that a producer writes in place inside the
// destination, instead of copying finished local files: the producer writes
// files named "output.EXT" beside the base path it is given, in a hidden
// staging folder inside the destination; they then become the item by a
// move. The producer may throw; its error is the item's failure.
class StagedCreationMediaEndpoint : public virtual MediaEndpoint {
public:
    ~StagedCreationMediaEndpoint() override = default;

    using StagedProducer = std::function<void(const QString& basePath)>;
    virtual CreateCullableResult createCullableStaged(const CreateCullableRequest& request,
                                                      const StagedProducer& producer) const = 0;
};

} // namespace kestrum
