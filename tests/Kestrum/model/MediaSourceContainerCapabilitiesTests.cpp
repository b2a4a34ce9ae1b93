#include "Kestrum/model/MediaSourceContainerCapabilities.h"

#include <gtest/gtest.h>

using namespace kestrum;
using Caps = MediaSourceContainerCapabilities;

TEST(MediaSourceContainerCapabilities, SetsThatTheSourcesBuild)
{
    struct Case {
        const char* name;
        Caps caps;
        qint64 rawValue;
    };
    const Case cases[] = {
        {"folder browser node",
         Caps{Caps::canBrowseAssets, Caps::isFileSystemFolder, Caps::canContainChildren, Caps::canImportAssets}, 39},
        {"FTP root", Caps{Caps::canBrowseAssets, Caps::canContainChildren, Caps::canCreateChildren}, 69},
        {"FTP folder",
         Caps{Caps::canBrowseAssets, Caps::canContainChildren, Caps::canCreateChildren, Caps::canDeleteContainer,
              Caps::canRenameContainer},
         709},
        {"library section", Caps::canContainChildren, 4},
        {"albums section", Caps{Caps::canContainChildren, Caps::canCreateChildren, Caps::canReorderChildren}, 324},
        {"all photos", Caps::canBrowseAssets, 1},
        {"editable album", Caps{Caps::canAddAssets, Caps::canRemoveAssets, Caps::canImportAssets}, 56},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.caps.rawValue(), c.rawValue);
        EXPECT_TRUE(c.caps == Caps(c.rawValue));
    }

    // The permissions the sidebar copies into a photo-library row.
    const Caps albums(324);
    EXPECT_TRUE(albums.contains(Caps::canCreateChildren));
    EXPECT_TRUE(albums.contains(Caps::canReorderChildren));
    EXPECT_FALSE(albums.contains(Caps::canAddAssets));
    EXPECT_FALSE(albums.contains(Caps::canDeleteContainer));
    EXPECT_FALSE(albums.contains(Caps::canRenameContainer));
    EXPECT_EQ(Caps::canRemoveAssets.rawValue(), 16);
    EXPECT_EQ(Caps::canRenameContainer.rawValue(), 512);
}
