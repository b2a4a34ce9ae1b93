#include "Kestrum/model/MediaEndpointContainerNodeRef.h"
#include "Kestrum/model/MediaEndpointContainerRef.h"

#include <gtest/gtest.h>

using namespace kestrum;

TEST(MediaEndpointContainerRef, ComparesEndpointAndRawValueExactly)
{
    const MediaEndpointID e1{"E1"};
    const MediaEndpointID e2{"E2"};
    EXPECT_EQ((MediaEndpointContainerRef{e1, "album-1"}), (MediaEndpointContainerRef{e1, "album-1"}));
    EXPECT_NE((MediaEndpointContainerRef{e1, "album-1"}), (MediaEndpointContainerRef{e2, "album-1"}));
    EXPECT_NE((MediaEndpointContainerRef{e1, "album-1"}), (MediaEndpointContainerRef{e1, "Album-1"}));
    // Identifiers are not normalised: only exact texts match.
    EXPECT_NE((MediaEndpointContainerRef{e1, QString::fromUtf8("caf\u00e9")}),
              (MediaEndpointContainerRef{e1, QString::fromUtf8("cafe\u0301")}));
    EXPECT_EQ((MediaEndpointContainerNodeRef{e1, "n"}), (MediaEndpointContainerNodeRef{e1, "n"}));
    EXPECT_NE((MediaEndpointContainerNodeRef{e1, "n"}), (MediaEndpointContainerNodeRef{e2, "n"}));
}

TEST(MediaEndpointContainerRef, FilesystemFormIsTheFolderFileURL)
{
    const MediaEndpointID endpoint{"E1"};
    struct Case {
        QString fileURL;
        std::optional<QString> folderURL;
    };
    const Case cases[] = {
        {"file:///media/card/DCIM/100CANON/IMG_0001.CR3", "file:///media/card/DCIM/100CANON/"},
        {"file:///home/ana/My%20Shots/%231%2050%25.jpg", "file:///home/ana/My%20Shots/"},
        {"file:///home/ana/%C3%89t%C3%A9/a.jpg", "file:///home/ana/%C3%89t%C3%A9/"},
        {"file:///a.jpg", "file:///"},
        {"ftp://host/shoot/a.jpg", std::nullopt},
        {"/home/ana/a.jpg", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileURL.toStdString());
        const auto container = enclosingFolderContainerRef(endpoint, c.fileURL);
        ASSERT_EQ(container.has_value(), c.folderURL.has_value());
        if (container) {
            EXPECT_EQ(container->endpointID, endpoint);
            EXPECT_EQ(container->rawValue, *c.folderURL);
        }
    }

    // The same folder gets the same reference however its path is written.
    const auto listed = folderContainerRef(endpoint, "/home/ana/My Shots");
    EXPECT_EQ(listed, folderContainerRef(endpoint, "/home/ana/My Shots/"));
    EXPECT_EQ(listed, folderContainerRef(endpoint, "/home/ana/./x/../My Shots"));
    EXPECT_EQ(listed, enclosingFolderContainerRef(endpoint, u"file:///home/ana/My%20Shots/IMG_1.JPG"));
}
