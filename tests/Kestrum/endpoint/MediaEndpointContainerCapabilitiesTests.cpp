#include "Kestrum/endpoint/MediaEndpointContainerCapabilities.h"

#include <gtest/gtest.h>

using namespace kestrum;
using Caps = MediaEndpointContainerCapabilities;

TEST(MediaEndpointContainerCapabilities, MembersAndSetOperations)
{
    EXPECT_EQ(Caps::addToContainer.rawValue(), 1);
    EXPECT_EQ(Caps::removeFromContainer.rawValue(), 2);
    EXPECT_EQ(Caps::createCullables.rawValue(), 4);

    // A photo album that permits adding but not removing.
    Caps caps;
    EXPECT_TRUE(caps.isEmpty());
    caps.insert(Caps{Caps::addToContainer, Caps::createCullables});
    EXPECT_EQ(caps.rawValue(), 5);
    EXPECT_TRUE(caps.contains(Caps::createCullables));
    EXPECT_FALSE(caps.contains(Caps::removeFromContainer));
    EXPECT_TRUE(caps == Caps(5));
    EXPECT_TRUE((caps & Caps::removeFromContainer).isEmpty());
    EXPECT_TRUE((caps | Caps::removeFromContainer) == Caps(7));
    caps.remove(Caps::addToContainer);
    EXPECT_TRUE(caps == Caps::createCullables);
}
