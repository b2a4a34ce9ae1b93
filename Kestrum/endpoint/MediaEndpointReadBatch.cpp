#include "Kestrum/endpoint/MediaEndpointReadBatch.h"

#include "Kestrum/core/Logging.h"

#include <QtGlobal>

namespace kestrum::detail {

void readBatchRefInTwoBuckets(const CullableRef& ref)
{
    qFatal("MediaEndpointReadBatch: ref %s of endpoint %s is in two buckets of one batch",
           qUtf8Printable(log::privateValue(ref.rawValue)), qUtf8Printable(ref.endpointID.rawValue));
}

} // namespace kestrum::detail
