#include "Kestrum/endpoint/Cullable.h"
#include "tests/support/TestEndpoint.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace kestrum {
inline void PrintTo(FinderLabel label, std::ostream* os)
{
    *os << "FinderLabel(" << rawValue(label) << ')';
}
} // namespace kestrum

using kestrum::Cullable;
using kestrum::FinderLabel;
using kestrum::MediaAsset;
using kestrum::MediaAssetKind;
using vantrel::test::testEndpoint;

namespace {

struct AssetRow {
    MediaAssetKind kind;
    const char* name = "a"; // nullptr: no display name (the reference text is used)
    std::optional<qint64> byteSize = std::nullopt;
    bool locked = false;
    std::optional<qint64> labelNumber = std::nullopt;
};

Cullable cullableWith(std::initializer_list<AssetRow> rows)
{
    Cullable cullable{{testEndpoint, QStringLiteral("item")}, QStringLiteral("IMG_0001"), {}};
    int index = 0;
    for (const AssetRow& row : rows) {
        const QString rawValue = QStringLiteral("asset-%1-%2").arg(index++).arg(row.name ? row.name : "");
        cullable.assets.emplace_back(kestrum::MediaAssetRef{testEndpoint, rawValue}, row.kind,
                                     row.name ? std::optional(QString::fromUtf8(row.name)) : std::nullopt,
                                     std::nullopt, row.byteSize, row.locked, QStringList{}, row.labelNumber);
    }
    return cullable;
}

} // namespace

TEST(Cullable, LockedWhenAnyNonSidecarAssetIsLocked)
{
    struct Case {
        const char* what;
        Cullable cullable;
        bool expected;
    };
    const Case cases[] = {
        {"locked XMP only", cullableWith({{MediaAssetKind::raw}, {MediaAssetKind::xmp, "a.xmp", {}, true}}), false},
        {"locked companion only", cullableWith({{MediaAssetKind::raw}, {MediaAssetKind::companion, "a.aae", {}, true}}), false},
        {"locked JPEG", cullableWith({{MediaAssetKind::raw}, {MediaAssetKind::processed, "a.jpg", {}, true}}), true},
        {"locked thumbnail", cullableWith({{MediaAssetKind::raw}, {MediaAssetKind::thumbnail, "t", {}, true}}), true},
        {"locked unsupported", cullableWith({{MediaAssetKind::unsupported, "a.txt", {}, true}}), true},
        {"nothing locked", cullableWith({{MediaAssetKind::raw}, {MediaAssetKind::video}}), false},
        {"no assets", cullableWith({}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.cullable.isUserImmutable(), c.expected);
    }
}

TEST(Cullable, TotalSizeNeedsEverySize)
{
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    struct Case {
        const char* what;
        Cullable cullable;
        std::optional<qint64> expected;
    };
    const Case cases[] = {
        {"one size unknown",
         cullableWith({{MediaAssetKind::raw, "a", 10}, {MediaAssetKind::processed, "b", 20}, {MediaAssetKind::xmp}}),
         std::nullopt},
        {"sidecar counted",
         cullableWith({{MediaAssetKind::raw, "a", 10}, {MediaAssetKind::processed, "b", 20}, {MediaAssetKind::xmp, "c", 5}}),
         35},
        {"zero sizes", cullableWith({{MediaAssetKind::raw, "a", 0}}), 0},
        {"no assets", cullableWith({}), std::nullopt},
        {"sum overflows", cullableWith({{MediaAssetKind::raw, "a", max}, {MediaAssetKind::xmp, "b", 1}}), std::nullopt},
        {"largest sum", cullableWith({{MediaAssetKind::raw, "a", max - 1}, {MediaAssetKind::xmp, "b", 1}}), max},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.cullable.totalByteSize(), c.expected);
    }
}

TEST(Cullable, FinderLabelComesFromTheFirstAssetByPrecedence)
{
    struct Case {
        const char* what;
        Cullable cullable;
        FinderLabel expected;
    };
    const Case cases[] = {
        {"JPEG unlabelled, RAW red",
         cullableWith({{MediaAssetKind::processed, "a.jpg", {}, false, 0}, {MediaAssetKind::raw, "a.cr3", {}, false, 6}}),
         FinderLabel::red},
        {"processed ranks before raw",
         cullableWith({{MediaAssetKind::raw, "a.cr3", {}, false, 6}, {MediaAssetKind::processed, "a.jpg", {}, false, 2}}),
         FinderLabel::green},
        {"raw before video",
         cullableWith({{MediaAssetKind::video, "a.mov", {}, false, 4}, {MediaAssetKind::raw, "a.cr3", {}, false, 1}}),
         FinderLabel::gray},
        {"video before thumbnail before unsupported",
         cullableWith({{MediaAssetKind::unsupported, "a.txt", {}, false, 7},
               {MediaAssetKind::thumbnail, "t", {}, false, 5},
               {MediaAssetKind::video, "a.mov", {}, false, 3}}),
         FinderLabel::purple},
        {"thumbnail before unsupported",
         cullableWith({{MediaAssetKind::unsupported, "a.txt", {}, false, 7}, {MediaAssetKind::thumbnail, "t", {}, false, 5}}),
         FinderLabel::yellow},
        {"only an XMP sidecar", cullableWith({{MediaAssetKind::xmp, "a.xmp", {}, false, 4}}), FinderLabel::none},
        {"sidecars skipped",
         cullableWith({{MediaAssetKind::companion, "a.aae", {}, false, 4}, {MediaAssetKind::unsupported, "z", {}, false, 2}}),
         FinderLabel::green},
        {"out of range everywhere",
         cullableWith({{MediaAssetKind::processed, "a.jpg", {}, false, 9}, {MediaAssetKind::raw, "a.cr3", {}, false, 9}}),
         FinderLabel::none},
        {"negative and absent don't stop the walk",
         cullableWith({{MediaAssetKind::processed, "a.jpg", {}, false, -1},
               {MediaAssetKind::processed, "b.jpg"},
               {MediaAssetKind::raw, "a.cr3", {}, false, 7}}),
         FinderLabel::orange},
        {"names order case-insensitively",
         cullableWith({{MediaAssetKind::processed, "b.jpg", {}, false, 3}, {MediaAssetKind::processed, "A.jpg", {}, false, 5}}),
         FinderLabel::yellow},
        {"reference text stands in for a missing name",
         cullableWith({{MediaAssetKind::processed, nullptr, {}, false, 5},
               {MediaAssetKind::processed, "aaa.jpg", {}, false, 3}}),
         FinderLabel::purple}, // "aaa.jpg" sorts before "asset-0-"
        {"equal names keep their order",
         cullableWith({{MediaAssetKind::raw, "a.cr3", {}, false, 2}, {MediaAssetKind::raw, "A.CR3", {}, false, 4}}),
         FinderLabel::green},
        {"equal names keep their order, reversed",
         cullableWith({{MediaAssetKind::raw, "A.CR3", {}, false, 4}, {MediaAssetKind::raw, "a.cr3", {}, false, 2}}),
         FinderLabel::blue},
        {"no assets", cullableWith({}), FinderLabel::none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.cullable.finderLabel(), c.expected);
    }
}

TEST(Cullable, FinderLabelSortIsStableForManyEqualNames)
{
    // Enough assets that an unstable sort would reorder equal ones.
    for (int first = 1; first <= 7; ++first) {
        SCOPED_TRACE(first);
        Cullable cullable = cullableWith({});
        for (int i = 0; i < 64; ++i) {
            const QString name = i % 2 ? QStringLiteral("X.CR3") : QStringLiteral("x.cr3");
            cullable.assets.emplace_back(kestrum::MediaAssetRef{testEndpoint, QString::number(i)}, MediaAssetKind::raw,
                                         name, std::nullopt, std::nullopt, false, QStringList{},
                                         (first - 1 + i) % 7 + 1);
        }
        EXPECT_EQ(cullable.finderLabel(), kestrum::finderLabelFromLabelNumber(first));
    }
}

TEST(Cullable, FinderLabelLeavesTheAssetOrderAlone)
{
    const Cullable cullable =
        cullableWith({{MediaAssetKind::raw, "b.cr3", {}, false, 6}, {MediaAssetKind::processed, "a.jpg"}});
    const Cullable copy = cullable;
    EXPECT_EQ(cullable.finderLabel(), FinderLabel::red);
    EXPECT_EQ(cullable, copy);
    EXPECT_EQ(cullable.assets.front().kind, MediaAssetKind::raw);
}

TEST(Cullable, Equality)
{
    const Cullable base = cullableWith({{MediaAssetKind::raw, "a.cr3"}, {MediaAssetKind::processed, "a.jpg"}});
    Cullable other = base;
    other.baseName = QStringLiteral("IMG_0001");
    EXPECT_EQ(base, other);
    other.baseName = QStringLiteral("Cafe\u0301");
    Cullable composed = base;
    composed.baseName = QStringLiteral("Caf\u00e9");
    EXPECT_EQ(composed, other); // canonically equivalent base names
    other = base;
    std::vector<MediaAsset>& swapped = other.assets.mutableValues();
    std::swap(swapped[0], swapped[1]);
    EXPECT_NE(base, other); // asset order matters
    other = base;
    other.ref.rawValue = QStringLiteral("Item");
    EXPECT_NE(base, other);
    other = base;
    other.baseName.reset();
    EXPECT_NE(base, other);
}
