#include "Kestrum/model/CullableContainerMembership.h"

#include <gtest/gtest.h>

using namespace kestrum;

TEST(CullableContainerMembership, ComparesItemAndContainersInOrder)
{
    const MediaEndpointID endpoint{"photos"};
    const CullableRef item{endpoint, "asset-1"};
    const MediaEndpointContainerRef holidays{endpoint, "album-holidays"};
    const MediaEndpointContainerRef family{endpoint, "album-family"};

    const CullableContainerMembership inTwo{item, {holidays, family}};
    EXPECT_EQ(inTwo, (CullableContainerMembership{item, {holidays, family}}));
    EXPECT_NE(inTwo, (CullableContainerMembership{item, {family, holidays}}));
    EXPECT_NE(inTwo, (CullableContainerMembership{item, {holidays}}));
    EXPECT_NE(inTwo, (CullableContainerMembership{CullableRef{endpoint, "asset-2"}, {holidays, family}}));

    const CullableContainerMembership inNone{item, {}};
    EXPECT_TRUE(inNone.containers.empty());
    EXPECT_NE(inNone, inTwo);
}
