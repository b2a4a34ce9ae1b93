#include "Kestrum/metadata/UnreadableMetadataError.h"

#include <utility>

namespace kestrum {

UnreadableMetadataError::UnreadableMetadataError(Kind kind, QString fileName)
    : kind(kind), fileName(std::move(fileName))
{
}

QString UnreadableMetadataError::message() const
{
    switch (kind) {
    case Kind::brokenStructure:
        return QStringLiteral("The metadata of “%1” cannot be read: its structure is broken.").arg(fileName);
    }
    return {};
}

} // namespace kestrum
