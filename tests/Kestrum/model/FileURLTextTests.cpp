#include "Kestrum/model/PathText.h"

#include <QDir>

#include <gtest/gtest.h>

TEST(FileURLText, EncodesPathsAndReadsThemBack)
{
    struct Case {
        QString path;
        bool isDirectory;
        QString text;
    };
    const Case cases[] = {
        {"/media/card/DCIM/IMG_0001.JPG", false, "file:///media/card/DCIM/IMG_0001.JPG"},
        {"/home/ana/My Shots/#1 50%.jpg", false, "file:///home/ana/My%20Shots/%231%2050%25.jpg"},
        {"/home/ana/Été/", true, "file:///home/ana/%C3%89t%C3%A9/"},
        {"/home/ana/Été", true, "file:///home/ana/%C3%89t%C3%A9/"},
        {"/home//ana/./x/../y.jpg", false, "file:///home/ana/y.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(kestrum::fileURLText(c.path, c.isDirectory), c.text);
        EXPECT_EQ(kestrum::localPathFromFileURLText(c.text),
                  QDir::cleanPath(c.path));
    }
    EXPECT_EQ(kestrum::localPathFromFileURLText(u"ftp://host/a.jpg"), std::nullopt);
    EXPECT_EQ(kestrum::localPathFromFileURLText(u"not a url"), std::nullopt);
}
