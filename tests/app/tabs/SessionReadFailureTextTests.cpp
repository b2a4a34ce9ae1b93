#include "Kestrum/sessionmodel/MediaSessionReadFailure.h"
#include "app/state/MediaSourceReadMessages.h"
#include "app/tabs/SessionReadFailureText.h"

#include <gtest/gtest.h>

using namespace vantrel;

namespace {

kestrum::CullableRef failingItem(const QString& name)
{
    return kestrum::CullableRef{kestrum::MediaEndpointID{QStringLiteral("E")}, name};
}

} // namespace

// The message and the disconnection a session's read failure gives a tab.
TEST(SessionReadFailureText, MessageAndDisconnectionByFailure)
{
    using Error = kestrum::MediaEndpointReadError;
    const Error offline = Error::endpointUnavailable(kestrum::MediaEndpointDisconnectionReason::networkUnavailable());
    struct Case {
        const char* name;
        std::optional<Error> error;
        std::vector<Error> items;
        QString message;
        std::optional<kestrum::MediaEndpointDisconnectionReason> reason;
    };
    const Case cases[] = {
        {"own error", Error::notFound(), {}, mediaSourceReadFailureMessage(Error::notFound()), std::nullopt},
        {"one failing item",
         std::nullopt,
         {Error::permissionDenied()},
         mediaSourceReadFailureMessage(Error::permissionDenied()),
         std::nullopt},
        {"no item", std::nullopt, {}, QStringLiteral("The source could not be read."), std::nullopt},
        {"two items",
         std::nullopt,
         {Error::unreadable(), Error::unreadable()},
         QStringLiteral("Some items could not be read."),
         std::nullopt},
        {"own error, an item offline",
         Error::notFound(),
         {offline},
         mediaSourceReadFailureMessage(Error::notFound()),
         kestrum::MediaEndpointDisconnectionReason::networkUnavailable()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kestrum::MediaSessionReadFailure failure;
        failure.error = c.error;
        for (size_t index = 0; index < c.items.size(); ++index)
            failure.failuresByRef.insert_or_assign(failingItem(QString::number(index)), c.items[index]);
        EXPECT_EQ(sessionReadFailureMessage(failure), c.message);
        EXPECT_EQ(disconnectionReason(failure), c.reason);
    }
}
