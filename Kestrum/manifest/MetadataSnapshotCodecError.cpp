#include "Kestrum/manifest/MetadataSnapshotCodecError.h"

namespace kestrum {

QString MetadataSnapshotCodecError::message() const
{
    return QStringLiteral("Velloset schema version %1 is not supported.").arg(qint64(version));
}

} // namespace kestrum
