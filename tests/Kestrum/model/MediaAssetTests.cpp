#include "Kestrum/model/MediaAsset.h"
#include "tests/support/TestEndpoint.h"

#include <gtest/gtest.h>

using kestrum::MediaAsset;
using kestrum::MediaAssetKind;
using kestrum::MediaAssetRef;
using vantrel::test::testEndpoint;

namespace {

std::optional<QString> text(const char16_t* value)
{
    return value ? std::optional(QString::fromUtf16(value)) : std::nullopt;
}

} // namespace

TEST(MediaAsset, NormalizesExtensions)
{
    struct Case {
        const char16_t* input; // nullptr: absent
        const char16_t* expected;
    };
    const Case cases[] = {
        {u" .JPG ", u"JPG"}, {u"\t\n..jpg\r\n", u"jpg"}, {u"\u00a0CR3\u2028", u"CR3"}, // no-break space, line separator
        {u"CR3", u"CR3"},    {u"tar.gz", u"tar.gz"},     {u".tar.gz.", u"tar.gz."},
        {u"j pg", u"j pg"},  {u"...", nullptr},          {u"", nullptr},
        {u"   ", nullptr},   {u". jpg", u" jpg"}, // trimmed before the dots go, so the inner space stays
        {nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input ? QString::fromUtf16(c.input).toStdString() : "absent");
        EXPECT_EQ(MediaAsset::normalizedFileExtension(text(c.input)), text(c.expected));
    }
}

TEST(MediaAsset, InfersExtensionsFromNames)
{
    struct Case {
        const char16_t* first;
        const char16_t* second;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"IMG_0001.CR3", u"file:///x/IMG_0001.NEF", u"CR3"},
        {nullptr, u"/Volumes/CARD/DCIM/100/IMG_0001.NEF", u"NEF"},
        {nullptr, u"file:///Volumes/CARD/My%20Shot.heic", u"heic"},
        {u"IMG_0001", u"file:///x/IMG_0001.NEF", u"NEF"},
        {nullptr, u"https://host/photo.JPG?size=large", u"JPG"}, // the query is no part of the path
        {u"IMG_0001.HEIC#edited", nullptr, u"HEIC"},
        {u"shot#2.jpg", nullptr, u"jpg"}, // the URL reading sees a fragment, the path reading "jpg"
        {u"what?.png", nullptr, u"png"},
        {u"IMG 0001.JPG", nullptr, u"JPG"}, // no URL (space): read as a path
        {u"photo.tar.gz", nullptr, u"gz"},
        {u"IMG_0001", u"3F2504E0-4F89-11D3-9A0C-0305E82C3301/L0/001", nullptr},
        {u".hidden", nullptr, nullptr},
        {u"", u"", nullptr},
        {nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.first ? QString::fromUtf16(c.first) : QStringLiteral("absent")).toStdString() + " / " +
                     (c.second ? QString::fromUtf16(c.second) : QStringLiteral("absent")).toStdString());
        EXPECT_EQ(MediaAsset::inferredFileExtension(text(c.first), text(c.second)), text(c.expected));
    }
}

TEST(MediaAsset, ConstructionNormalizesOrInfersOnlyTheExtension)
{
    struct Case {
        const char16_t* displayName;
        const char16_t* fileExtension;
        const char16_t* rawValue;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"IMG_0001.CR3", u" .JPG ", u"a", u"JPG"},
        {u"IMG_0001.CR3", u"...", u"a", u"CR3"},
        {u"IMG_0001.CR3", u"", u"a", u"CR3"},
        {u"IMG_0001.CR3", u"   ", u"a", u"CR3"},
        {nullptr, nullptr, u"/Volumes/CARD/DCIM/100/IMG_0001.NEF", u"NEF"},
        {u"shot#2.jpg", nullptr, u"opaque-id", u"jpg"},
        {u"IMG_0001", nullptr, u"opaque-id", nullptr},
        {u"  IMG_0001.CR3 ", nullptr, u"a", u"CR3"},
        {u"", nullptr, u"file:///a/b.MOV", u"MOV"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.rawValue).toStdString());
        const MediaAsset asset(MediaAssetRef{testEndpoint, QString::fromUtf16(c.rawValue)}, MediaAssetKind::raw,
                               text(c.displayName), text(c.fileExtension), 42, true, {QStringLiteral("Red")}, 6);
        EXPECT_EQ(asset.fileExtension, text(c.expected));
        EXPECT_EQ(asset.displayName, text(c.displayName)); // untouched, spaces and empty text included
        EXPECT_EQ(asset.byteSize, 42);
        EXPECT_TRUE(asset.isUserImmutable);
        EXPECT_EQ(asset.finderTagNames, QStringList{QStringLiteral("Red")});
        EXPECT_EQ(asset.finderLabelNumber, 6);
    }
}

TEST(MediaAsset, EqualityComparesTextsCanonicallyAndReferencesExactly)
{
    const QString composed = QStringLiteral("\u00c9t\u00e9.jpg");
    const QString decomposed = QStringLiteral("E\u0301te\u0301.jpg");
    const QDateTime date = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    const auto make = [&](const QString& rawValue, const QString& name) {
        return MediaAsset(MediaAssetRef{testEndpoint, rawValue}, MediaAssetKind::processed, name, std::nullopt, 10,
                          false, {name}, 2, date, date);
    };
    EXPECT_EQ(make(QStringLiteral("id"), composed), make(QStringLiteral("id"), decomposed));
    EXPECT_NE(make(composed, QStringLiteral("a.jpg")), make(decomposed, QStringLiteral("a.jpg")));

    const MediaAsset base = make(QStringLiteral("id"), composed);
    MediaAsset other = base;
    other.kind = MediaAssetKind::raw;
    EXPECT_NE(base, other);
    other = base;
    other.byteSize.reset();
    EXPECT_NE(base, other);
    other = base;
    other.finderTagNames.append(QStringLiteral("Work"));
    EXPECT_NE(base, other);
    other = base;
    other.finderLabelNumber = 3;
    EXPECT_NE(base, other);
    other = base;
    other.modificationDate = date.addSecs(1);
    EXPECT_NE(base, other);
    other = base;
    other.displayName.reset();
    EXPECT_NE(base, other);
}
