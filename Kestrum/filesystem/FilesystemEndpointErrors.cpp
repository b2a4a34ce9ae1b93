// Turning errors of file operations into failure reasons, read errors and
// diagnostic texts.

#include "Kestrum/filesystem/FilesystemEndpoint.h"

#include "Kestrum/core/ErrorChain.h"
#include "Kestrum/filesystem/FilesystemEndpointError.h"
#include "Kestrum/filesystem/FilesystemTrashFailure.h"
#include "Kestrum/model/PathText.h"

#include <QStringList>

#include <cerrno>

namespace kestrum {

namespace {

std::optional<MediaEndpointOperationFailureReason> reasonForPOSIXCode(int code, const QString& description)
{
    switch (code) {
    case ENOENT:
        return MediaEndpointOperationFailureReason::notFound();
    case EACCES:
    case EPERM:
    case EROFS:
        return MediaEndpointOperationFailureReason::permissionDenied();
    case ENOSPC:
        return MediaEndpointOperationFailureReason::insufficientStorage();
    case ENOTSUP:
        // The file system does not offer the feature (extended attributes,
        // a Trash, …).
        return MediaEndpointOperationFailureReason::unsupportedOperation(description);
    default:
        return std::nullopt;
    }
}

QString chainDescription(const std::exception_ptr& error)
{
    QStringList entries;
    bool first = true;
    for (const DescribedError& described : describedErrorChain(error)) {
        entries.append((first ? QString() : QStringLiteral("underlying ")) + described.domain + u' ' +
                       QString::number(described.code) + QStringLiteral(": ") + described.description);
        first = false;
    }
    return entries.join(QStringLiteral("; "));
}

} // namespace

MediaEndpointOperationFailureReason failureReason(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const FilesystemEndpointError& endpointError) {
        return endpointError.reason;
    } catch (const FilesystemTrashFailure& trashFailure) {
        if (trashFailure.restoreFailures.empty() && trashFailure.underlyingError) {
            MediaEndpointOperationFailureReason underlying = failureReason(trashFailure.underlyingError);
            if (underlying.kind() != MediaEndpointOperationFailureReason::Kind::unknown)
                return underlying;
        }
        return MediaEndpointOperationFailureReason::unknown(diagnosticDescription(error));
    } catch (...) {
    }
    for (const DescribedError& described : describedErrorChain(error)) {
        if (described.posixCode == 0)
            continue;
        if (auto reason = reasonForPOSIXCode(described.posixCode, described.description))
            return *reason;
    }
    return MediaEndpointOperationFailureReason::unknown(diagnosticDescription(error));
}

QString diagnosticDescription(const std::exception_ptr& error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const FilesystemTrashFailure& trashFailure) {
        QString text =
            trashFailure.message() + QStringLiteral(" [") + diagnosticDescription(trashFailure.underlyingError) + u']';
        if (!trashFailure.restoreFailures.empty()) {
            QStringList entries;
            for (const FilesystemTrashRestoreFailure& failure : trashFailure.restoreFailures)
                entries.append(lastPathComponent(failure.sourceURL) + QStringLiteral(": ") +
                               diagnosticDescription(failure.error));
            text += QStringLiteral(" Rollback errors: ") + entries.join(QStringLiteral("; "));
        }
        return text;
    } catch (...) {
    }
    return chainDescription(error);
}

MediaEndpointReadError FilesystemEndpoint::readError(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const MediaEndpointReadError& readError) {
        return readError;
    } catch (...) {
    }
    const MediaEndpointOperationFailureReason reason = failureReason(error);
    using Kind = MediaEndpointOperationFailureReason::Kind;
    switch (reason.kind()) {
    case Kind::unsupportedOperation:
        return MediaEndpointReadError::unsupported();
    case Kind::endpointUnavailable:
        return MediaEndpointReadError::endpointUnavailable(*reason.disconnectionReason());
    case Kind::wrongEndpoint:
        return MediaEndpointReadError::wrongEndpoint();
    case Kind::notFound:
        return MediaEndpointReadError::notFound();
    case Kind::permissionDenied:
        return MediaEndpointReadError::permissionDenied();
    case Kind::conflict:
    case Kind::unknown:
    case Kind::insufficientStorage:
        break;
    }
    return MediaEndpointReadError::unreadable();
}

} // namespace kestrum
