#include "Kestrum/model/MediaSourceContainerID.h"

#include <QSet>

#include <gtest/gtest.h>

#include <unordered_set>

using namespace kestrum;

TEST(MediaSourceContainerID, SourceAndRawValueBothTellMembersApart)
{
    const PersistentMediaSourceID bookmarks{MediaEndpointKind::filesystem, "bookmarks"};
    const PersistentMediaSourceID network{MediaEndpointKind::filesystem, "network-locations"};
    const PersistentMediaSourceID ftpBookmarks{MediaEndpointKind::ftp, "bookmarks"};
    const QString folder = "file:///home/ana/Shots/";

    const MediaSourceContainerID ids[] = {
        {bookmarks, folder},
        {network, folder},
        {ftpBookmarks, folder},
        {bookmarks, "file:///home/ana/shots/"},
    };
    const QSet<MediaSourceContainerID> expanded(std::begin(ids), std::end(ids));
    const std::unordered_set<MediaSourceContainerID> standard(std::begin(ids), std::end(ids));
    EXPECT_EQ(expanded.size(), 4);
    EXPECT_EQ(standard.size(), 4u);
    for (const auto& id : ids) {
        SCOPED_TRACE(id.rawValue.toStdString());
        EXPECT_TRUE(expanded.contains(MediaSourceContainerID{id.sourceID, id.rawValue}));
        EXPECT_EQ(qHash(id, 11), qHash(MediaSourceContainerID{id.sourceID, id.rawValue}, 11));
    }
    EXPECT_FALSE(expanded.contains(
        MediaSourceContainerID{PersistentMediaSourceID{MediaEndpointKind::applePhotos, "bookmarks"}, folder}));
}
