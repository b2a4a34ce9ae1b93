#include "Kestrum/workflow/WorkflowProcessingError.h"

namespace kestrum {

QString WorkflowProcessingError::message() const
{
    switch (kind) {
    case Kind::unsupported:
        return QStringLiteral("Unsupported image processing: ") + text;
    case Kind::failed:
        break;
    }
    return QStringLiteral("Image processing failed: ") + text;
}

} // namespace kestrum
