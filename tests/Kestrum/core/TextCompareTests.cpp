#include "Kestrum/core/TextCompare.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

TEST(TextCompare, FinderOrderSortsNumbersByValueIgnoringCase)
{
    QStringList names{QStringLiteral("IMG_10.jpg"), QStringLiteral("img_2.jpg"), QStringLiteral("IMG_1.jpg"),
                      QStringLiteral("b.jpg"),      QStringLiteral("A.jpg"),     QStringLiteral("IMG_100.jpg")};
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return kestrum::localizedStandardLess(a, b);
    });
    EXPECT_EQ(names, (QStringList{QStringLiteral("A.jpg"), QStringLiteral("b.jpg"), QStringLiteral("IMG_1.jpg"),
                                  QStringLiteral("img_2.jpg"), QStringLiteral("IMG_10.jpg"),
                                  QStringLiteral("IMG_100.jpg")}));
}

TEST(TextCompare, CompareIsTotalAndAntisymmetric)
{
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int expected;
    };
    const Case cases[] = {
        {u"IMG_2", u"IMG_10", -1},
        {u"img_10", u"IMG_2", 1},
        {u"abc", u"abc", 0},
        {u"Abc", u"abc", -1},  // equal ignoring case; the tie is broken by code points
        {u"file", u"file 2", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.a).toStdString() + " vs " + QString::fromUtf16(c.b).toStdString());
        EXPECT_EQ(kestrum::localizedStandardCompare(c.a, c.b), c.expected);
        EXPECT_EQ(kestrum::localizedStandardCompare(c.b, c.a), -c.expected);
    }
}

TEST(TextCompare, ContainsAndNormalisation)
{
    EXPECT_TRUE(kestrum::localizedStandardContains(u"Été à Paris", u"ete"));
    EXPECT_TRUE(kestrum::localizedStandardContains(u"ÉTÉ 2024", u"été"));
    EXPECT_FALSE(kestrum::localizedStandardContains(u"anything", u""));
    EXPECT_TRUE(kestrum::localizedCaseInsensitiveContains(u"Wedding", u"WED"));
    EXPECT_FALSE(kestrum::localizedCaseInsensitiveContains(u"Été", u"ete"));

    const QString decomposed = QStringLiteral("e\u0301");
    EXPECT_EQ(kestrum::toNFC(decomposed), QStringLiteral("\u00e9"));
}
