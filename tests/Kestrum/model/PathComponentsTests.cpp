#include "Kestrum/model/PathText.h"

#include <gtest/gtest.h>

TEST(PathComponents, ExtensionsAndComponentsOfPaths)
{
    struct Case {
        const char16_t* path;
        const char16_t* lastComponent;
        const char16_t* extension;
        const char16_t* withoutExtension;
    };
    const Case cases[] = {
        {u"/photos/IMG_0001.CR3", u"IMG_0001.CR3", u"CR3", u"/photos/IMG_0001"},
        {u"/photos/DSC_0001.NEF.dop", u"DSC_0001.NEF.dop", u"dop", u"/photos/DSC_0001.NEF"},
        {u"/photos/a.b/IMG_0001", u"IMG_0001", u"", u"/photos/a.b/IMG_0001"},
        {u"/photos/.hidden", u".hidden", u"", u"/photos/.hidden"},
        {u"/photos/.x.jpg", u".x.jpg", u"jpg", u"/photos/.x"},
        {u"/photos/draft.", u"draft.", u"", u"/photos/draft."},
        {u"/photos/b.jpg/", u"b.jpg", u"jpg", u"/photos/b"},
        {u"shot#2.jpg", u"shot#2.jpg", u"jpg", u"shot#2"},
        {u"/", u"/", u"", u"/"},
        {u"", u"", u"", u""},
    };
    for (const auto& c : cases) {
        const QString path = QString::fromUtf16(c.path);
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(kestrum::lastPathComponent(path), QString::fromUtf16(c.lastComponent));
        EXPECT_EQ(kestrum::pathExtension(path), QString::fromUtf16(c.extension));
        EXPECT_EQ(kestrum::deletingPathExtension(path), QString::fromUtf16(c.withoutExtension));
    }
}

TEST(PathComponents, UrlReferencePaths)
{
    EXPECT_EQ(kestrum::urlReferencePath(u"file:///photos/My%20Shot.NEF.dop"), "/photos/My Shot.NEF.dop");
    EXPECT_EQ(kestrum::urlReferencePath(u"/Volumes/CARD/IMG_0001.NEF"), "/Volumes/CARD/IMG_0001.NEF");
    EXPECT_EQ(kestrum::urlReferencePath(u"shot#2.jpg"), "shot");
    EXPECT_EQ(kestrum::urlReferencePath(u"what?.jpg"), "what");
    EXPECT_EQ(kestrum::urlReferencePath(u"IMG 0001.JPG"), std::nullopt);
    EXPECT_EQ(kestrum::urlReferencePath(u"50%.jpg"), std::nullopt);
}
