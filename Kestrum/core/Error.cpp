#include "Kestrum/core/Error.h"

namespace kestrum {

Error::~Error() = default;

const char* Error::what() const noexcept
{
    try {
        what_ = message().toUtf8();
    } catch (...) {
        return "error";
    }
    return what_.constData();
}

DecodingError::DecodingError(Kind kind, QString detail)
    : kind(kind), detail(std::move(detail))
{
}

QString DecodingError::message() const
{
    switch (kind) {
    case Kind::typeMismatch:
        return QStringLiteral("The data isn’t in the correct format: %1").arg(detail);
    case Kind::keyNotFound:
        return QStringLiteral("The data is missing a value: %1").arg(detail);
    case Kind::dataCorrupted:
        return QStringLiteral("The data couldn’t be read because it isn’t valid: %1").arg(detail);
    }
    return detail;
}

} // namespace kestrum
