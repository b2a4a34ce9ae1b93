#include "app/state/MediaSourceReadMessages.h"

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/model/MediaEndpointReadError.h"
#include "Kestrum/sessionmodel/MediaSessionReadFailure.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

using kestrum::MediaEndpointDisconnectionReason;
using kestrum::MediaEndpointReadError;

TEST(MediaSourceReadMessages, MessageOfAnyReadError)
{
    struct Case {
        const char* name;
        std::exception_ptr error;
        QString message;
    };
    const Case cases[] = {
        {"not found", std::make_exception_ptr(MediaEndpointReadError::notFound()),
         "The requested item is no longer available."},
        {"wrong endpoint", std::make_exception_ptr(MediaEndpointReadError::wrongEndpoint()),
         "The requested item is no longer available."},
        {"permission denied", std::make_exception_ptr(MediaEndpointReadError::permissionDenied()),
         "Vantrel does not have permission to read this item."},
        {"invalid request", std::make_exception_ptr(MediaEndpointReadError::invalidRequest()),
         "The requested data could not be loaded."},
        {"unsupported", std::make_exception_ptr(MediaEndpointReadError::unsupported()),
         "This source does not support the requested data."},
        {"unreadable", std::make_exception_ptr(MediaEndpointReadError::unreadable()),
         "The requested data could not be read."},
        {"network unavailable",
         std::make_exception_ptr(
             MediaEndpointReadError::endpointUnavailable(MediaEndpointDisconnectionReason::networkUnavailable())),
         "The network is unavailable. Reconnect to continue working with this session."},
        {"unknown reason without text",
         std::make_exception_ptr(
             MediaEndpointReadError::endpointUnavailable(MediaEndpointDisconnectionReason::unknown(""))),
         "This source is disconnected. Reconnect it to continue working with this session."},
        {"unknown reason with text",
         std::make_exception_ptr(MediaEndpointReadError::endpointUnavailable(
             MediaEndpointDisconnectionReason::unknown("Authentication failed."))),
         "Authentication failed."},
        {"file-system error",
         std::make_exception_ptr(
             std::filesystem::filesystem_error("open", std::make_error_code(std::errc::no_such_file_or_directory))),
         "The source could not be read."},
        {"another error of the project", std::make_exception_ptr(kestrum::CancellationError()),
         "The source could not be read."},
        {"something that is no exception", std::make_exception_ptr(42), "The source could not be read."},
        {"no error", std::exception_ptr(), "The source could not be read."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vantrel::mediaSourceReadFailureMessage(c.error), c.message);
        try {
            if (c.error)
                std::rethrow_exception(c.error);
        } catch (const std::exception& error) {
            EXPECT_EQ(vantrel::mediaSourceReadFailureMessage(error), c.message);
        } catch (...) {
        }
    }
}

namespace {

// An unavailable source with the system's error underneath, as the folder
// listing reports it.
std::exception_ptr unavailableRootCausedBy(std::errc cause)
{
    try {
        try {
            throw std::system_error(std::make_error_code(cause), "/Volumes/Card/DCIM");
        } catch (...) {
            std::throw_with_nested(
                MediaEndpointReadError::endpointUnavailable(MediaEndpointDisconnectionReason::rootUnavailable()));
        }
    } catch (...) {
        return std::current_exception();
    }
    return {};
}

} // namespace

TEST(MediaSourceReadMessages, AFolderTheSystemRefusesGetsThePermissionText)
{
    struct Case {
        const char* name;
        std::exception_ptr error;
        QString message;
    };
    const QString unavailable =
        "The source folder is no longer available. Reconnect it to continue working with this session.";
    const QString permission = "Vantrel does not have permission to access this source.";
    const Case cases[] = {
        {"permission denied", unavailableRootCausedBy(std::errc::permission_denied), permission},
        {"operation not permitted", unavailableRootCausedBy(std::errc::operation_not_permitted), permission},
        {"missing folder", unavailableRootCausedBy(std::errc::no_such_file_or_directory), unavailable},
        {"no cause",
         std::make_exception_ptr(
             MediaEndpointReadError::endpointUnavailable(MediaEndpointDisconnectionReason::rootUnavailable())),
         unavailable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vantrel::mediaSourceReadFailureMessage(c.error), c.message);
        try {
            std::rethrow_exception(c.error);
        } catch (const std::exception& error) {
            EXPECT_EQ(vantrel::mediaSourceReadFailureMessage(error), c.message);
        }
    }
}

TEST(MediaSourceReadMessages, DisconnectionReasonOfAReadFailure)
{
    const kestrum::CullableRef first{{"E"}, "file:///a.jpg"};
    const kestrum::CullableRef second{{"E"}, "file:///b.jpg"};

    kestrum::MediaSessionReadFailure itemNotFound;
    itemNotFound.failuresByRef.emplace(first, MediaEndpointReadError::notFound());
    EXPECT_EQ(vantrel::disconnectionReason(itemNotFound), std::nullopt);

    kestrum::MediaSessionReadFailure itemsWithNetworkLoss = itemNotFound;
    itemsWithNetworkLoss.failuresByRef.emplace(
        second, MediaEndpointReadError::endpointUnavailable(MediaEndpointDisconnectionReason::networkUnavailable()));
    EXPECT_EQ(vantrel::disconnectionReason(itemsWithNetworkLoss),
              MediaEndpointDisconnectionReason::networkUnavailable());

    kestrum::MediaSessionReadFailure overall = itemsWithNetworkLoss;
    overall.error = MediaEndpointReadError::endpointUnavailable(MediaEndpointDisconnectionReason::rootUnavailable());
    EXPECT_EQ(vantrel::disconnectionReason(overall), MediaEndpointDisconnectionReason::rootUnavailable());

    kestrum::MediaSessionReadFailure overallOtherCase = itemsWithNetworkLoss;
    overallOtherCase.error = MediaEndpointReadError::unreadable();
    EXPECT_EQ(vantrel::disconnectionReason(overallOtherCase), MediaEndpointDisconnectionReason::networkUnavailable());

    EXPECT_EQ(vantrel::disconnectionReason(kestrum::MediaSessionReadFailure{}), std::nullopt);
}

TEST(MediaSourceReadMessages, WaitingTextsByReason)
{
    struct Case {
        MediaEndpointDisconnectionReason reason;
        QString waiting;
    };
    const Case cases[] = {
        {MediaEndpointDisconnectionReason::notAuthorized(), "Waiting for access to be restored."},
        {MediaEndpointDisconnectionReason::rootUnavailable(),
         "Waiting for a source or destination folder to become available."},
        {MediaEndpointDisconnectionReason::networkUnavailable(), "Waiting for the network to reconnect."},
        {MediaEndpointDisconnectionReason::serverUnavailable(), "Waiting for the media server to reconnect."},
        {MediaEndpointDisconnectionReason::permissionDenied(), "Waiting for permission to be restored."},
        {MediaEndpointDisconnectionReason::unknown("Host went away."), "Host went away."},
        {MediaEndpointDisconnectionReason::unknown(""), "Waiting for the source or destination to reconnect."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.waiting.toStdString());
        EXPECT_EQ(c.reason.ingestWaitingMessage(), c.waiting);
    }
}
