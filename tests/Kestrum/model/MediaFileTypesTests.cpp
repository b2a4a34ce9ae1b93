#include "Kestrum/model/MediaFileTypes.h"

#include <QString>

#include <gtest/gtest.h>

#include <ostream>

namespace kestrum {
inline void PrintTo(MediaAssetKind kind, std::ostream* os)
{
    *os << toString(kind).toStdString();
}
} // namespace kestrum

using kestrum::MediaAssetKind;
using kestrum::mediaAssetKindFromFileExtension;

namespace {

struct TableCase {
    MediaAssetKind kind;
    std::vector<const char*> extensions;
};

// Written out independently of the header so that a typo or a dropped entry
// there shows up here.
const TableCase expectedTables[] = {
    {MediaAssetKind::raw,
     {"3fr", "arw", "cr2", "cr3", "dng", "fff", "iiq", "nef", "nrw", "orf", "ori", "pef", "raf", "rw2"}},
    {MediaAssetKind::processed,
     {"jpg", "jpeg", "jxl", "heic", "heif", "hif", "png", "tiff", "tif", "gif", "webp", "bmp", "avif"}},
    {MediaAssetKind::video, {"mov", "mp4", "m4v", "avi", "mkv", "mts"}},
    {MediaAssetKind::xmp, {"xmp"}},
    {MediaAssetKind::companion, {"aae", "dop", "on1", "pp3"}},
};

QString mixedCase(const QString& text)
{
    QString out = text;
    for (qsizetype i = 0; i < out.size(); i += 2)
        out[i] = out[i].toUpper();
    return out;
}

} // namespace

TEST(MediaFileTypes, EveryTableEntryClassifiesInAnyLetterCase)
{
    for (const auto& table : expectedTables) {
        for (const char* extension : table.extensions) {
            const QString lower = QString::fromLatin1(extension);
            for (const QString& spelling : {lower, lower.toUpper(), mixedCase(lower)}) {
                SCOPED_TRACE(spelling.toStdString());
                EXPECT_EQ(mediaAssetKindFromFileExtension(spelling), table.kind);
            }
        }
    }
}

TEST(MediaFileTypes, TablesHoldExactlyTheListedExtensions)
{
    EXPECT_EQ(kestrum::rawFileExtensions.size(), 14u);
    EXPECT_EQ(kestrum::processedFileExtensions.size(), 13u);
    EXPECT_EQ(kestrum::videoFileExtensions.size(), 6u);
    EXPECT_EQ(kestrum::companionFileExtensions.size(), 4u);
    EXPECT_EQ(QStringView(kestrum::xmpFileExtension), u"xmp");
}

TEST(MediaFileTypes, AnythingElseIsUnsupported)
{
    const char16_t* const cases[] = {
        u".jpg",
        u"",
        u" jpg",
        u"jpg ",
        u"jpg\n",
        u"tar.gz",
        u"jpg.dop",
        u"xmp ",
        u".xmp",
        // image and video formats that stand in no table
        u"crw",
        u"rwl",
        u"srw",
        u"x3f",
        u"3gp",
        u"mpg",
        u"jpe",
        u"mpeg",
        u"thumbnail",
        u"txt",
    };
    for (const char16_t* extension : cases) {
        SCOPED_TRACE(QString::fromUtf16(extension).toStdString());
        EXPECT_EQ(mediaAssetKindFromFileExtension(QStringView(extension)), MediaAssetKind::unsupported);
    }
}

TEST(MediaFileTypes, LowercasingIsFullUnicode)
{
    // KELVIN SIGN lowercases to "k".
    EXPECT_EQ(mediaAssetKindFromFileExtension(u"M\u212AV"), MediaAssetKind::video);
    // A capital I with a dot lowercases to "i" and a combining dot: not "tif".
    EXPECT_EQ(mediaAssetKindFromFileExtension(u"T\u0130F"), MediaAssetKind::unsupported);
}

TEST(MediaAssetKind, PrimaryAndSidecarKinds)
{
    struct Case {
        MediaAssetKind kind;
        bool primary;
        bool sidecar;
    };
    const Case cases[] = {
        {MediaAssetKind::raw, true, false},          {MediaAssetKind::processed, true, false},
        {MediaAssetKind::video, true, false},        {MediaAssetKind::xmp, false, true},
        {MediaAssetKind::companion, false, true},    {MediaAssetKind::thumbnail, false, false},
        {MediaAssetKind::unsupported, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kestrum::toString(c.kind).toStdString());
        EXPECT_EQ(kestrum::isPrimaryKind(c.kind), c.primary);
        EXPECT_EQ(kestrum::isSidecarKind(c.kind), c.sidecar);
    }
}
