#include "Kestrum/endpoint/MediaEndpointOperationFailureReason.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <future>

using namespace kestrum;
using Reason = MediaEndpointOperationFailureReason;
using Disconnection = MediaEndpointDisconnectionReason;

TEST(MediaEndpointOperationFailureReason, MessagesShowPayloadTextsOrFixedSentences)
{
    struct Case {
        Reason reason;
        QString expected;
    };
    const Case cases[] = {
        {Reason::unsupportedOperation("Trash is not supported"), "Trash is not supported"},
        {Reason::conflict("Destination is outside the configured filesystem roots"),
         "Destination is outside the configured filesystem roots"},
        {Reason::unknown(""), ""},
        {Reason::wrongEndpoint(), "The item belongs to another media endpoint."},
        {Reason::notFound(), "The item could not be found."},
        {Reason::permissionDenied(), "Permission was denied."},
        {Reason::insufficientStorage(), "There is not enough storage available."},
        {Reason::endpointUnavailable(Disconnection::notAuthorized()), "The media endpoint is not authorized."},
        {Reason::endpointUnavailable(Disconnection::rootUnavailable()), "The media endpoint is unavailable."},
        {Reason::endpointUnavailable(Disconnection::networkUnavailable()), "The network is unavailable."},
        {Reason::endpointUnavailable(Disconnection::serverUnavailable()), "The server is unavailable."},
        {Reason::endpointUnavailable(Disconnection::permissionDenied()), "Permission was denied."},
        {Reason::endpointUnavailable(Disconnection::unknown("Card removed")), "Card removed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        EXPECT_EQ(c.reason.message(), c.expected);
    }
}

TEST(MediaEndpointOperationFailureReason, SystemErrorsMapToReasons)
{
    struct Case {
        int code;
        Reason expected;
    };
    const Case cases[] = {
        {ENOENT, Reason::notFound()},
        {EACCES, Reason::permissionDenied()},
        {EPERM, Reason::permissionDenied()},
        {EROFS, Reason::permissionDenied()},
        {ENOSPC, Reason::insufficientStorage()},
        {EEXIST, Reason::unknown(QString::fromStdString(std::generic_category().message(EEXIST)))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Reason::fromErrorCode(std::error_code(c.code, std::generic_category())), c.expected);
        EXPECT_EQ(Reason::fromErrorCode(std::error_code(c.code, std::system_category())), c.expected);
    }
    EXPECT_EQ(Reason::fromErrorCode(std::error_code(EIO, std::generic_category()), "Could not copy IMG_1.JPG"),
              Reason::unknown("Could not copy IMG_1.JPG"));
    // Codes of other categories are not read as system error numbers.
    EXPECT_EQ(Reason::fromErrorCode(std::make_error_code(std::future_errc::broken_promise)).kind(),
              Reason::Kind::unknown);
}

TEST(MediaEndpointOperationFailureReason, EqualityIsCaseAndPayload)
{
    EXPECT_EQ(Reason::conflict(QString::fromUtf8("caf\u00e9")), Reason::conflict(QString::fromUtf8("cafe\u0301")));
    EXPECT_NE(Reason::conflict("x"), Reason::unknown("x"));
    EXPECT_NE(Reason::conflict("x"), Reason::unsupportedOperation("x"));
    EXPECT_NE(Reason::notFound(), Reason::permissionDenied());
    EXPECT_EQ(Reason::endpointUnavailable(Disconnection::unknown("a")),
              Reason::endpointUnavailable(Disconnection::unknown("a")));
    EXPECT_NE(Reason::endpointUnavailable(Disconnection::unknown("a")),
              Reason::endpointUnavailable(Disconnection::unknown("b")));
    EXPECT_EQ(Reason::endpointUnavailable(Disconnection::networkUnavailable()).disconnectionReason(),
              Disconnection::networkUnavailable());
    EXPECT_EQ(Reason::notFound().disconnectionReason(), std::nullopt);
}
