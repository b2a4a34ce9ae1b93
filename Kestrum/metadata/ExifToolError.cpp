#include "Kestrum/metadata/ExifToolError.h"

#include <utility>

namespace kestrum {

ExifToolError::ExifToolError(Kind kind, qint32 exitCode, QString standardError)
    : kind(kind), exitCode(exitCode), standardError(std::move(standardError))
{
}

ExifToolError ExifToolError::failed(qint32 exitCode, QString standardError)
{
    return ExifToolError(Kind::failed, exitCode, std::move(standardError));
}

ExifToolError ExifToolError::unavailable()
{
    return ExifToolError(Kind::unavailable, 0, {});
}

QString ExifToolError::message() const
{
    switch (kind) {
    case Kind::failed:
        return QStringLiteral("ExifTool failed: ") + standardError;
    case Kind::unavailable:
        return QStringLiteral("ExifTool is unavailable");
    }
    return {};
}

bool operator==(const ExifToolError& a, const ExifToolError& b)
{
    if (a.kind != b.kind)
        return false;
    return a.kind != ExifToolError::Kind::failed || (a.exitCode == b.exitCode && a.standardError == b.standardError);
}

} // namespace kestrum
