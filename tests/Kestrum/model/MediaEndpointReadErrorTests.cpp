#include "Kestrum/model/MediaEndpointReadError.h"

#include <gtest/gtest.h>

using namespace kestrum;

using ReadError = MediaEndpointReadError;
using Reason = MediaEndpointDisconnectionReason;

TEST(MediaEndpointReadError, EqualForTheSameCaseAndDisconnectionReason)
{
    const std::vector<std::pair<const char*, ReadError>> distinct{
        {"unavailable rootUnavailable", ReadError::endpointUnavailable(Reason::rootUnavailable())},
        {"unavailable networkUnavailable", ReadError::endpointUnavailable(Reason::networkUnavailable())},
        {"unavailable unknown A", ReadError::endpointUnavailable(Reason::unknown("Drive A went away"))},
        {"unavailable unknown B", ReadError::endpointUnavailable(Reason::unknown("Drive B went away"))},
        {"unavailable unknown empty", ReadError::endpointUnavailable(Reason::unknown({}))},
        {"wrongEndpoint", ReadError::wrongEndpoint()},
        {"notFound", ReadError::notFound()},
        {"permissionDenied", ReadError::permissionDenied()},
        {"invalidRequest", ReadError::invalidRequest()},
        {"unsupported", ReadError::unsupported()},
        {"unreadable", ReadError::unreadable()},
    };
    for (const auto& [leftName, left] : distinct) {
        for (const auto& [rightName, right] : distinct) {
            SCOPED_TRACE(testing::Message() << leftName << " vs " << rightName);
            EXPECT_EQ(left == right, std::string_view(leftName) == rightName);
        }
    }
    EXPECT_EQ(ReadError::endpointUnavailable(Reason::unknown("Drive A went away")),
              ReadError::endpointUnavailable(Reason::unknown("Drive A went away")));
    EXPECT_EQ(ReadError::endpointUnavailable(Reason::serverUnavailable()).disconnectionReason(),
              Reason::serverUnavailable());
    EXPECT_EQ(ReadError::notFound().disconnectionReason(), std::nullopt);
}

TEST(MediaEndpointReadError, MessagesAreTheUserTextsOfEachCase)
{
    struct Case {
        const char* name;
        ReadError error;
        QString message;
    };
    const Case cases[] = {
        {"wrongEndpoint", ReadError::wrongEndpoint(), "The requested item is no longer available."},
        {"notFound", ReadError::notFound(), "The requested item is no longer available."},
        {"permissionDenied", ReadError::permissionDenied(), "Vantrel does not have permission to read this item."},
        {"invalidRequest", ReadError::invalidRequest(), "The requested data could not be loaded."},
        {"unsupported", ReadError::unsupported(), "This source does not support the requested data."},
        {"unreadable", ReadError::unreadable(), "The requested data could not be read."},
        {"unavailable rootUnavailable", ReadError::endpointUnavailable(Reason::rootUnavailable()),
         "The source folder is no longer available. Reconnect it to continue working with this session."},
        {"unavailable unknown with text", ReadError::endpointUnavailable(Reason::unknown("The card was ejected")),
         "The card was ejected"},
        {"unavailable unknown without text", ReadError::endpointUnavailable(Reason::unknown({})),
         "This source is disconnected. Reconnect it to continue working with this session."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.error.message(), c.message);
        EXPECT_STREQ(c.error.what(), c.message.toUtf8().constData());
    }
}

TEST(MediaEndpointReadError, IsThrownAndCaughtAsAnEngineError)
{
    try {
        throw ReadError::endpointUnavailable(Reason::permissionDenied());
    } catch (const Error& error) {
        const auto* readError = dynamic_cast<const ReadError*>(&error);
        ASSERT_NE(readError, nullptr);
        EXPECT_EQ(readError->kind(), ReadError::Kind::endpointUnavailable);
        EXPECT_EQ(*readError, ReadError::endpointUnavailable(Reason::permissionDenied()));
    }
}
