#include "Kestrum/filesystem/FilesystemAssetURLIndex.h"

#include "FilesystemTestSupport.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

TEST(FilesystemAssetURLIndex, AppendingExtendsOnlyExistingEntriesWithNewExistingFiles)
{
    QTemporaryDir dir;
    const QString raw = test::touch(dir.path() + "/IMG.CR3");
    const QString sidecar = test::touch(dir.path() + "/IMG.xmp");
    FilesystemAssetURLIndex index;
    index.appendAssetURLs({sidecar}, "file:///nowhere/IMG");
    EXPECT_TRUE(index.urlsByCullableRawValue().isEmpty());

    index.replaceAll({{"item", {raw}}, {"other", {}}});
    index.appendAssetURLs({dir.path() + "/./IMG.CR3", dir.path() + "/IMG.JPG", sidecar, sidecar}, "item");
    EXPECT_EQ(index.urls("item"), (QStringList{raw, sidecar}));
    EXPECT_EQ(index.urls("nothing"), std::nullopt);
}

TEST(FilesystemAssetURLIndex, RefreshReplacesOrRemovesAndLookupsAnswerKnownRefsOnly)
{
    const MediaEndpointID id{"E"};
    const CullableRef a{id, "a"}, b{id, "b"}, c{id, "c"};
    FilesystemAssetURLIndex index;
    index.replaceAll({{"a", {"/a.jpg"}}, {"b", {"/b.jpg"}}});
    index.insertIndexedCreationDirectory("/dest");

    index.refresh({a, b, c}, {{a, {"/a.jpg", "/a.xmp"}}, {c, {"/c.jpg"}}});
    const auto found = index.urlsForRefs({a, b, c, CullableRef{MediaEndpointID{"other"}, "zzz"}});
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found.at(a), (QStringList{"/a.jpg", "/a.xmp"}));
    EXPECT_EQ(found.at(c), QStringList{"/c.jpg"});

    index.replaceAll({});
    EXPECT_TRUE(index.urlsForRefs({a}).empty());
    EXPECT_TRUE(index.containsIndexedCreationDirectory("/dest"));
}

} // namespace
} // namespace kestrum
