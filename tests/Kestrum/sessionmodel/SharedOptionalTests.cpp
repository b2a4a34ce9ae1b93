#include "Kestrum/sessionmodel/SessionCullable.h"
#include "Kestrum/sessionmodel/SharedOptional.h"
#include "tests/Kestrum/sessionmodel/SessionModelTestItems.h"

#include <gtest/gtest.h>

using kestrum::CullableDetails;
using kestrum::SessionCullable;
using kestrum::SharedOptional;
using kestrum::XMPPayload;
using namespace vantrel::test::sessionmodel;

TEST(SharedOptional, ReadsLikeAnOptional)
{
    SharedOptional<QString> empty;
    EXPECT_FALSE(empty.has_value());
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty, std::nullopt);
    EXPECT_THROW((void)std::as_const(empty).value(), std::bad_optional_access);
    EXPECT_EQ(empty.toOptional(), std::nullopt);

    SharedOptional<QString> text = QStringLiteral("abc");
    ASSERT_TRUE(text);
    EXPECT_EQ(*std::as_const(text), QStringLiteral("abc"));
    EXPECT_EQ(std::as_const(text)->size(), 3);
    const std::optional<QString> converted = text;
    EXPECT_EQ(converted, QStringLiteral("abc"));
    EXPECT_EQ(text, SharedOptional<QString>(std::optional<QString>(QStringLiteral("abc"))));
    EXPECT_NE(text, SharedOptional<QString>(QStringLiteral("abd")));
    EXPECT_NE(text, empty);
    EXPECT_NE(text, std::nullopt);
    text.reset();
    EXPECT_EQ(text, empty);
    text.emplace(3, QLatin1Char('x'));
    EXPECT_EQ(*std::as_const(text), QStringLiteral("xxx"));
}

TEST(SharedOptional, AWriteChangesOnlyTheCopyWrittenTo)
{
    XMPPayload rated;
    rated.workflow.rating = 3;
    const SessionCullable original(cullable("a"), details("a", rated), true);
    SessionCullable copy = original;
    EXPECT_EQ(copy, original);

    copy.details->metadata->payload.workflow.rating = 5;
    EXPECT_EQ(original.details->metadata->payload.workflow.rating, 3);
    EXPECT_EQ(copy.details->metadata->payload.workflow.rating, 5);
    EXPECT_NE(copy, original);

    // Replacing the whole value leaves other holders alone too.
    SessionCullable second = original;
    second.details = details("a");
    EXPECT_EQ(original.details->metadata->payload.workflow.rating, 3);
    second.details = std::nullopt;
    EXPECT_FALSE(second.details);
    EXPECT_TRUE(original.details);
}

TEST(SharedOptional, ItemsWithoutDetailsStaySmall)
{
    // Sessions hold tens of thousands of items before their details are
    // read; the details are kilobytes and must not be held inline.
    EXPECT_GT(sizeof(CullableDetails), 1024u);
    EXPECT_LE(sizeof(SessionCullable), 256u);
}
