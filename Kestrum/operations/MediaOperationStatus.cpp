#include "Kestrum/operations/MediaOperationStatus.h"

#include "Kestrum/core/CanonicalText.h"

namespace kestrum {

QString MediaOperationStatus::description() const
{
    switch (kind_) {
    case Kind::failed:
        return QStringLiteral("failed(\"%1\")").arg(message_);
    case Kind::skipped:
        return QStringLiteral("skipped(\"%1\")").arg(message_);
    case Kind::success:
        return QStringLiteral("success");
    case Kind::cancelled:
        return QStringLiteral("cancelled");
    }
    return {};
}

bool operator==(const MediaOperationStatus& a, const MediaOperationStatus& b)
{
    return a.kind_ == b.kind_ && canonicallyEqual(a.message_, b.message_);
}

} // namespace kestrum
