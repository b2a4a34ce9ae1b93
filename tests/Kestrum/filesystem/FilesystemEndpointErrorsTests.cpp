#include "Kestrum/core/CancellationError.h"
#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "Kestrum/filesystem/FilesystemEndpointError.h"
#include "Kestrum/filesystem/FilesystemTrashFailure.h"

#include <gtest/gtest.h>

#include <system_error>

namespace kestrum {
namespace {

std::exception_ptr posix(int code)
{
    return std::make_exception_ptr(std::system_error(code, std::generic_category(), "/x/y"));
}

// `outer` thrown with `inner` as its underlying error.
template <typename Outer> std::exception_ptr wrapping(Outer outer, std::exception_ptr inner)
{
    try {
        std::rethrow_exception(inner);
    } catch (...) {
        try {
            std::throw_with_nested(outer);
        } catch (...) {
            return std::current_exception();
        }
    }
    return nullptr;
}

using Reason = MediaEndpointOperationFailureReason;

TEST(FilesystemEndpointErrors, FailureReasonsFollowTheErrorChain)
{
    const auto trashFailure = [](std::exception_ptr underlying, bool restoreFailed) {
        std::vector<FilesystemTrashRestoreFailure> restoreFailures;
        if (restoreFailed)
            restoreFailures.push_back({"/F/IMG.JPG", "/T/IMG.JPG", posix(EIO)});
        return std::make_exception_ptr(
            FilesystemTrashFailure("/F/IMG.CR3", std::move(underlying), {"/F/IMG.JPG"}, std::move(restoreFailures)));
    };
    struct Case {
        const char* name;
        std::exception_ptr error;
        Reason::Kind expected;
    } cases[] = {
        {"ENOENT", posix(ENOENT), Reason::Kind::notFound},
        {"EACCES", posix(EACCES), Reason::Kind::permissionDenied},
        {"EPERM", posix(EPERM), Reason::Kind::permissionDenied},
        {"EROFS", posix(EROFS), Reason::Kind::permissionDenied},
        {"ENOSPC", posix(ENOSPC), Reason::Kind::insufficientStorage},
        {"ENOTSUP", posix(ENOTSUP), Reason::Kind::unsupportedOperation},
        {"EIO", posix(EIO), Reason::Kind::unknown},
        {"endpoint error keeps its reason", std::make_exception_ptr(FilesystemEndpointError(Reason::conflict("taken"))),
         Reason::Kind::conflict},
        {"unlisted error wrapping EACCES", wrapping(std::runtime_error("copy failed"), posix(EACCES)),
         Reason::Kind::permissionDenied},
        {"unlisted POSIX error wrapping ENOENT",
         wrapping(std::system_error(EIO, std::generic_category()), posix(ENOENT)), Reason::Kind::notFound},
        {"cancellation", std::make_exception_ptr(CancellationError()), Reason::Kind::unknown},
        {"trash failure rolled back", trashFailure(posix(EACCES), false), Reason::Kind::permissionDenied},
        {"trash failure with a file not restored", trashFailure(posix(EACCES), true), Reason::Kind::unknown},
        {"trash failure of an unknown error", trashFailure(posix(EIO), false), Reason::Kind::unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kestrum::failureReason(c.error).kind(), c.expected);
    }
}

TEST(FilesystemEndpointErrors, DiagnosticTextsNameEveryErrorOfTheChain)
{
    const std::exception_ptr chained = wrapping(std::system_error(EIO, std::generic_category()), posix(ENOENT));
    EXPECT_EQ(kestrum::diagnosticDescription(chained),
              "generic 5: Input/output error; underlying generic 2: No such file or directory");
    const Reason unknown = kestrum::failureReason(posix(EIO));
    EXPECT_EQ(unknown.text(), "generic 5: Input/output error");

    const FilesystemTrashFailure restored("/F/IMG.CR3", posix(EACCES), {"/F/IMG.JPG"}, {});
    EXPECT_EQ(restored.message(),
              "Could not move IMG.CR3 to Trash: Permission denied Files moved earlier in this item were restored.");
    const FilesystemTrashFailure notRestored("/F/IMG.CR3", posix(EACCES), {},
                                             {{"/F/IMG.JPG", "/T/IMG.JPG", posix(EIO)}});
    EXPECT_EQ(notRestored.message(),
              "Could not move IMG.CR3 to Trash: Permission denied Some files could not be restored: IMG.JPG.");
    EXPECT_EQ(kestrum::diagnosticDescription(std::make_exception_ptr(notRestored)),
              notRestored.message() + " [generic 13: Permission denied] Rollback errors: IMG.JPG: generic 5: "
                                      "Input/output error");
    EXPECT_EQ(kestrum::failureReason(std::make_exception_ptr(notRestored)).text(),
              kestrum::diagnosticDescription(std::make_exception_ptr(notRestored)));
    EXPECT_EQ(FilesystemTrashResultURLMissingError().message(),
              "The system did not return the item's location in Trash.");
}

TEST(FilesystemEndpointErrors, ReadErrorsMapFromFailureReasons)
{
    struct Case {
        const char* name;
        std::exception_ptr error;
        MediaEndpointReadError expected;
    } cases[] = {
        {"a read error stays", std::make_exception_ptr(MediaEndpointReadError::invalidRequest()),
         MediaEndpointReadError::invalidRequest()},
        {"permission", posix(EACCES), MediaEndpointReadError::permissionDenied()},
        {"disk full", posix(ENOSPC), MediaEndpointReadError::unreadable()},
        {"missing", posix(ENOENT), MediaEndpointReadError::notFound()},
        {"unsupported", posix(ENOTSUP), MediaEndpointReadError::unsupported()},
        {"conflict", std::make_exception_ptr(FilesystemEndpointError(Reason::conflict("x"))),
         MediaEndpointReadError::unreadable()},
        {"unavailable",
         std::make_exception_ptr(FilesystemEndpointError(
             Reason::endpointUnavailable(MediaEndpointDisconnectionReason::serverUnavailable()))),
         MediaEndpointReadError::endpointUnavailable(MediaEndpointDisconnectionReason::serverUnavailable())},
        {"wrong endpoint", std::make_exception_ptr(FilesystemEndpointError(Reason::wrongEndpoint())),
         MediaEndpointReadError::wrongEndpoint()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FilesystemEndpoint::readError(c.error), c.expected);
    }
}

} // namespace
} // namespace kestrum
