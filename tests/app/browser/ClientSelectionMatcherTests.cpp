#include "app/browser/ClientSelectionMatcher.h"
#include "tests/app/support/TabItems.h"

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::test::tabItems;

namespace {

// An item known by a path-like raw ref whose only name is that of its file.
kestrum::SessionCullable fileItem(const QString& rawRef, const QString& fileName)
{
    kestrum::Cullable cullable;
    cullable.ref = kestrum::CullableRef{kestrum::MediaEndpointID{QStringLiteral("test")}, rawRef};
    cullable.assets.emplace_back(kestrum::MediaAssetRef{cullable.ref.endpointID, rawRef + "/" + fileName},
                                 kestrum::MediaAssetKind::raw, fileName);
    return kestrum::SessionCullable(std::move(cullable));
}

} // namespace

TEST(ClientSelectionMatcher, NormalisesPastedNamesPathsAndTitles)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {"/Volumes/Card/DCIM/IMG_0042.CR3", "IMG_0042"},
        {" IMG_0042.jpg \n", "IMG_0042"},
        {"IMG_0042", "IMG_0042"},
        {"Smith.Wedding", "Smith"},
        {"/Users/x/Shoot/IMG_7.JPG", "IMG_7"},
        {".hidden", ".hidden"},
        {"My Photo 1.jpg", "My Photo 1"},
        {"   ", ""},
        {"", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ClientSelectionMatcher::normalizedName(text), expected) << text.toStdString();
}

TEST(ClientSelectionMatcher, ExpandsTokensWithSpacesUnlessAnItemCarriesTheName)
{
    EXPECT_EQ(ClientSelectionMatcher::expandedNames("My Photo 1.jpg", {"my photo 1"}), QStringList{"My Photo 1"});
    EXPECT_EQ(ClientSelectionMatcher::expandedNames("My Photo 1", {}), (QStringList{"My", "Photo", "1"}));
    EXPECT_EQ(ClientSelectionMatcher::expandedNames("A\tB.jpg", {}), (QStringList{"A", "B"}));
    EXPECT_EQ(ClientSelectionMatcher::expandedNames(" IMG_3.CR3 ", {}), QStringList{"IMG_3"});
    EXPECT_TRUE(ClientSelectionMatcher::expandedNames(" \t ", {}).isEmpty());
}

TEST(ClientSelectionMatcher, FileNamesSelectEqualKeysAndNeverCutARunOfDigits)
{
    const auto items = tabItems({"IMG_1", "IMG_10", "IMG_1999", "IMG_0042", "IMG_00421", "img_10042", "Other"});
    struct Case {
        const char* text;
        QStringList matched;
        qint64 entryCount;
        QStringList unmatched;
        QStringList ambiguous;
    };
    const std::vector<Case> cases = {
        // An entry equal to a key takes that item only.
        {"IMG_1", {"IMG_1"}, 1, {}, {}},
        {"IMG_0042.CR3", {"IMG_0042"}, 1, {}, {}},
        {"img_0042, IMG_0042.jpg", {"IMG_0042"}, 2, {}, {}},
        // An entry equal to no key searches, but only at digit boundaries.
        {"0042", {"IMG_0042"}, 1, {}, {}},
        {"1999", {"IMG_1999"}, 1, {}, {}},
        {"IMG_", {"IMG_1", "IMG_10", "IMG_1999", "IMG_0042", "IMG_00421", "img_10042"}, 1, {}, {"IMG_"}},
        {"IMG_2\nIMG_10", {"IMG_10"}, 2, {"IMG_2"}, {}},
        {"/Users/x/Shoot/img_10.JPG\r\nIMG_1.jpg\r\n", {"IMG_1", "IMG_10"}, 2, {}, {}},
        {"A\tother", {"Other"}, 2, {"A"}, {}},
        {"", {}, 0, {}, {}},
        {" ,\n,\r\n", {}, 0, {}, {}},
    };
    for (const Case& c : cases) {
        const ClientSelectionMatch match = ClientSelectionMatcher::filenameMatch(c.text, items);
        EXPECT_EQ(match.matchedRawRefs, c.matched) << c.text;
        EXPECT_EQ(match.entryCount, c.entryCount) << c.text;
        EXPECT_EQ(match.unmatchedEntries, c.unmatched) << c.text;
        EXPECT_EQ(match.ambiguousEntries, c.ambiguous) << c.text;
    }
}

TEST(ClientSelectionMatcher, FileNamesKeepWholeTitlesWithSpacesAndSplitOthers)
{
    const auto items = tabItems({"My Photo 1", "Photo 10", "Beach 1"});
    const ClientSelectionMatch whole = ClientSelectionMatcher::filenameMatch("My Photo 1.jpg", items);
    EXPECT_EQ(whole.matchedRawRefs, QStringList{"My Photo 1"});
    EXPECT_EQ(whole.entryCount, 1);

    // No item carries "My Photo 2": its words are searched one by one; "2"
    // names nothing and "photo" names two items.
    const ClientSelectionMatch words = ClientSelectionMatcher::filenameMatch("My Photo 2", items);
    EXPECT_EQ(words.matchedRawRefs, (QStringList{"My Photo 1", "Photo 10"}));
    EXPECT_EQ(words.entryCount, 3);
    EXPECT_EQ(words.unmatchedEntries, QStringList{"2"});
    EXPECT_EQ(words.ambiguousEntries, QStringList{"Photo"});
}

TEST(ClientSelectionMatcher, FileNamesMatchItemsByTheirTitleAndReportEachPositionOnce)
{
    // Two items whose files share a name, and an item listed twice (its RAW
    // and processed files shown apart).
    const std::vector<kestrum::SessionCullable> items = {
        fileItem("/a/DSC_5", "DSC_5.NEF"), fileItem("/b/DSC_5", "DSC_5.JPG"), fileItem("/c/DSC_6", "DSC_6.NEF"),
        fileItem("/c/DSC_6", "DSC_6.NEF")};
    const ClientSelectionMatch match = ClientSelectionMatcher::filenameMatch("dsc_5.jpg\nDSC_6", items);
    EXPECT_EQ(match.matchedRawRefs, (QStringList{"/a/DSC_5", "/b/DSC_5", "/c/DSC_6", "/c/DSC_6"}));
    EXPECT_EQ(match.ambiguousEntries, QStringList{"dsc_5"}) << "one name, two items";
    EXPECT_EQ(ClientSelectionMatcher::statusText(match), "3 of 2 matched") << "items are counted once";
}

TEST(ClientSelectionMatcher, ParsesWholePositiveNumbersOnly)
{
    EXPECT_EQ(ClientSelectionMatcher::parsedNumbers("3, 7\n12\t12 +5"), (QList<qint64>{3, 7, 12, 12, 5}));
    EXPECT_EQ(ClientSelectionMatcher::parsedNumbers("1\r\n2\r3\u20284"), (QList<qint64>{1, 2, 3, 4}));
    EXPECT_TRUE(ClientSelectionMatcher::parsedNumbers("0 -2 3-7 abc #3 3. + 99999999999999999999").isEmpty());
    EXPECT_EQ(ClientSelectionMatcher::parsedNumbers("9223372036854775807"), QList<qint64>{9223372036854775807});
}

TEST(ClientSelectionMatcher, VisibleNumbersNameReferencePositions)
{
    QStringList titles;
    for (int n = 1; n <= 30; ++n)
        titles << QStringLiteral("P%1").arg(n);
    const auto items = tabItems(titles);

    const ClientSelectionMatch some = ClientSelectionMatcher::visibleNumberMatch("3, 7\n12\t12 +5", items);
    EXPECT_EQ(some.matchedRawRefs, (QStringList{"P3", "P5", "P7", "P12"}));
    EXPECT_EQ(some.entryCount, 4);
    EXPECT_EQ(ClientSelectionMatcher::statusText(some), "4 of 4 matched");

    const ClientSelectionMatch beyond = ClientSelectionMatcher::visibleNumberMatch("40", items);
    EXPECT_TRUE(beyond.matchedRawRefs.isEmpty());
    EXPECT_EQ(beyond.unmatchedEntries, QStringList{"40"});
    EXPECT_EQ(ClientSelectionMatcher::statusText(beyond), "0 of 1 matched");

    const ClientSelectionMatch none = ClientSelectionMatcher::visibleNumberMatch("0 -2 3-7 abc", items);
    EXPECT_EQ(none.entryCount, 0);
    EXPECT_EQ(ClientSelectionMatcher::statusText(none), "No entries");

    EXPECT_TRUE(ClientSelectionMatcher::visibleNumberMatch("1", {}).matchedRawRefs.isEmpty());
    EXPECT_EQ(ClientSelectionMatcher::currentMatch("2", ClientSelectionMode::visibleNumbers, items).matchedRawRefs,
              QStringList{"P2"});
    EXPECT_EQ(ClientSelectionMatcher::currentMatch("2", ClientSelectionMode::filenames, items).matchedRawRefs,
              QStringList{"P2"});
}
