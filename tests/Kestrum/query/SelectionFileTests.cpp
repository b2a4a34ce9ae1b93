#include "Kestrum/core/Preferences.h"
#include "Kestrum/query/SelectionFile.h"
#include "Kestrum/query/SelectionFileError.h"
#include "Kestrum/sessionmodel/SessionCullable.h"

#include "tests/Kestrum/query/SelectionFilePrinters.h"
#include "tests/support/TestEndpoint.h"
#include "tests/support/TestSupport.h"
#include "tests/support/UTCDateTime.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace kestrum;
using vantrel::test::utc;

namespace {

MediaAsset selectionAsset(const QString& rawValue, MediaAssetKind kind,
                          std::optional<QString> displayName = std::nullopt,
                          std::optional<QDateTime> modified = std::nullopt)
{
    return MediaAsset(MediaAssetRef{vantrel::test::testEndpoint, rawValue}, kind, std::move(displayName), std::nullopt,
                      std::nullopt, false, {}, std::nullopt, std::nullopt, std::move(modified));
}

// A folder item: its reference and its files' references are file URLs of
// the files named in `fileNames`, in `folder`.
SessionCullable selectionFolderItem(const QString& baseName, const QStringList& fileNames,
                                    const QString& folder = QStringLiteral("/photos"))
{
    Cullable cullable;
    cullable.ref = CullableRef{vantrel::test::testEndpoint, "file://" + folder + "/" + baseName};
    cullable.baseName = baseName;
    for (const auto& name : fileNames) {
        const auto extension = name.section(u'.', -1).toLower();
        const auto kind = extension == u"cr3"   ? MediaAssetKind::raw
                          : extension == u"xmp" ? MediaAssetKind::xmp
                                                : MediaAssetKind::processed;
        cullable.assets.push_back(selectionAsset("file://" + folder + "/" + name, kind, name));
    }
    return SessionCullable(cullable);
}

SessionCullable withSelectionPayload(SessionCullable item, const XMPPayload& payload)
{
    CullableDetails details;
    details.ref = item.cullable.ref;
    details.metadata = CullableMetadata{item.cullable.ref, payload, {}};
    return SessionCullable(item.cullable, details);
}

QStringList selectionRefNames(const std::unordered_set<CullableRef>& refs)
{
    QStringList names;
    for (const auto& ref : refs)
        names.push_back(ref.rawValue.section(u'/', -1));
    names.sort();
    return names;
}

} // namespace

// ---- Writing ----------------------------------------------------------------

TEST(SelectionFileTest, SerializeGivesTheExactText)
{
    const std::vector<SelectionFileEntry> entries{
        SelectionFileEntry("IMG_0001.JPG", 3, ColorLabel::red, true, false),
        SelectionFileEntry("/Volumes/Card/IMG_0002.CR3", -1, ColorLabel::none, false, true),
        SelectionFileEntry("IMG_0003.JPG"), // everything absent
        SelectionFileEntry("Caf\u00E9 shot.heic", 5, ColorLabel::purple, std::nullopt, true),
        SelectionFileEntry(" ", 1, ColorLabel::blue), // a blank identifier
    };
    struct Case {
        const char* name;
        bool includesWorkflowState;
        QString text;
    };
    const std::vector<Case> cases{
        {"plain", false, "IMG_0001.JPG\nIMG_0002.CR3\nIMG_0003.JPG\nCaf\u00E9 shot.heic\n"},
        {"workflow", true,
         "IMG_0001.JPG\t3\tRed\t1\t0\n"
         "IMG_0002.CR3\t-1\tNone\t0\t1\n"
         "IMG_0003.JPG\t0\tNone\t0\t0\n"
         "Caf\u00E9 shot.heic\t5\tPurple\t0\t1\n"
         "\t1\tBlue\t0\t0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SelectionFile::serialize(entries, c.includesWorkflowState), c.text);
    }
    EXPECT_EQ(SelectionFile::serialize({}, true), u"");
    EXPECT_EQ(SelectionFile::serialize({SelectionFileEntry("a.jpg")}, false), u"a.jpg");

    // Every label's spelling.
    QStringList labels;
    for (const auto label : allColorLabels)
        labels.push_back(SelectionFile::serialize({SelectionFileEntry("x", 0, label)}, true).section(u'\t', 2, 2));
    EXPECT_EQ(labels, (QStringList{"Red", "Orange", "Yellow", "Green", "Blue", "Purple", "None"}));
}

TEST(SelectionFileTest, WriterAndParserRoundTrip)
{
    const std::vector<SelectionFileEntry> entries{
        SelectionFileEntry("IMG_0001.JPG", 3, ColorLabel::red, true, false),
        SelectionFileEntry("IMG_0002.CR3", -1, ColorLabel::none, false, true),
        SelectionFileEntry("Caf\u00E9 #2.heic", 5, ColorLabel::yellow, true, true),
        SelectionFileEntry("IMG_0001.JPG", 1, ColorLabel::green, false, false), // a duplicate stays
    };
    const auto workflow = SelectionFile::parse(SelectionFile::serialize(entries, true));
    EXPECT_TRUE(workflow.includesWorkflowState);
    EXPECT_EQ(workflow.entries, entries);

    const auto plain = SelectionFile::parse(SelectionFile::serialize(entries, false));
    EXPECT_FALSE(plain.includesWorkflowState);
    std::vector<SelectionFileEntry> names;
    for (const auto& entry : entries)
        names.emplace_back(entry.identifier);
    EXPECT_EQ(plain.entries, names);

    // Absent values come back as the written defaults.
    const auto defaults = SelectionFile::parse(SelectionFile::serialize({SelectionFileEntry("a.jpg")}, true));
    EXPECT_EQ(defaults.entries, (std::vector{SelectionFileEntry("a.jpg", 0, ColorLabel::none, false, false)}));
}

// ---- Parsing ----------------------------------------------------------------

TEST(SelectionFileTest, ParseAcceptsMessyText)
{
    using E = SelectionFileEntry;
    struct Case {
        const char* name;
        QString text;
        std::vector<SelectionFileEntry> entries;
        bool includesWorkflowState;
    };
    const std::vector<Case> cases{
        {"empty", "", {}, false},
        {"blank lines only", " \n\n\t\r\n \u2028", {}, false},
        {"CRLF", "a.jpg\r\nb.jpg\r\n", {E("a.jpg"), E("b.jpg")}, false},
        {"CR, NEL, LS and PS", "a\rb\u0085c\u2028d\u2029e", {E("a"), E("b"), E("c"), E("d"), E("e")}, false},
        {"spaces around lines and fields",
         "  a.jpg \t 3 \t Red \t 1 \t 0  \n",
         {E("a.jpg", 3, ColorLabel::red, true, false)},
         true},
        {"name then tab is plain", "a.jpg\t\n", {E("a.jpg")}, false},
        {"leading tab shifts the fields", "\ta.jpg\t2", {E("a.jpg", 2)}, true},
        {"tab-led line after trimming", "x\n \t3\tRed\n", {E("x"), E("3")}, true},
        {"letters as rating", "a.jpg\tthree", {E("a.jpg")}, true},
        {"signed ratings", "a\t-1\nb\t+4\nc\t-0", {E("a", -1), E("b", 4), E("c", 0)}, true},
        {"malformed ratings",
         "a\t1.5\nb\t+\nc\t9223372036854775808\nd\t\u0663\ne\t1 2\nf\t--1",
         {E("a"), E("b"), E("c"), E("d"), E("e"), E("f")},
         true},
        {"ratings outside -1 to 5",
         "a\t9223372036854775807\nb\t-9223372036854775808\nc\t6\nd\t-2\ne\t5\nf\t+5",
         {E("a"), E("b"), E("c"), E("d"), E("e", 5), E("f", 5)},
         true},
        {"labels",
         "a\t\tNONE\nb\t\tnone\nc\t\tred\nd\t\tRed\ne\t\tPink\nf\t\t\ng\t\tOrange",
         {E("a", std::nullopt, ColorLabel::none), E("b", std::nullopt, ColorLabel::none), E("c"),
          E("d", std::nullopt, ColorLabel::red), E("e"), E("f"), E("g", std::nullopt, ColorLabel::orange)},
         true},
        {"flags",
         "a\t\t\tYES\tTRUE\nb\t\t\tY\tn\nc\t\t\t2\tfalse\nd\t\t\tNo\t1\ne\t\t\t\t0",
         {E("a", std::nullopt, std::nullopt, true, true), E("b", std::nullopt, std::nullopt, true, false),
          E("c", std::nullopt, std::nullopt, std::nullopt, false), E("d", std::nullopt, std::nullopt, false, true),
          E("e", std::nullopt, std::nullopt, std::nullopt, false)},
         true},
        {"more than five fields", "a\t1\tBlue\t1\t1\textra\tmore", {E("a", 1, ColorLabel::blue, true, true)}, true},
        {"plain and workflow mixed", "a.jpg\nb.jpg\t5\nc.jpg", {E("a.jpg"), E("b.jpg", 5), E("c.jpg")}, true},
        {"duplicates are kept", "a.jpg\t1\na.jpg\t2", {E("a.jpg", 1), E("a.jpg", 2)}, true},
        {"paths and unknown values", "/x/y/a.jpg\t?\t?\t?\t?", {E("/x/y/a.jpg")}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = SelectionFile::parse(c.text);
        EXPECT_EQ(result.entries, c.entries);
        EXPECT_EQ(result.includesWorkflowState, c.includesWorkflowState);
    }
}

// ---- Building entries -------------------------------------------------------

TEST(SelectionFileTest, IdentifierOfAnItem)
{
    const auto makeItem = [](std::optional<QString> baseName, std::vector<MediaAsset> assets) {
        Cullable cullable;
        cullable.ref = CullableRef{vantrel::test::testEndpoint, "item"};
        cullable.baseName = std::move(baseName);
        cullable.assets = std::move(assets);
        return SessionCullable(cullable);
    };
    using K = MediaAssetKind;
    struct Case {
        const char* name;
        SessionCullable item;
        QString identifier;
    };
    const std::vector<Case> cases{
        {"processed before RAW",
         makeItem("IMG_1", {selectionAsset("r", K::raw, "IMG_1.CR3"), selectionAsset("p", K::processed, "IMG_1.JPG")}),
         "IMG_1.JPG"},
        {"latest processed wins",
         makeItem("IMG_1", {selectionAsset("p1", K::processed, "IMG_1.JPG", utc(2024, 1, 1)),
                            selectionAsset("p2", K::processed, "IMG_1.HEIC", utc(2024, 1, 2)),
                            selectionAsset("p3", K::processed, "IMG_1.TIF")}),
         "IMG_1.HEIC"},
        {"equal dates keep the first",
         makeItem("IMG_1", {selectionAsset("p1", K::processed, "IMG_1.JPG", utc(2024, 1, 1)),
                            selectionAsset("p2", K::processed, "IMG_1.HEIC", utc(2024, 1, 1))}),
         "IMG_1.JPG"},
        {"a dated one beats an undated one",
         makeItem("IMG_1", {selectionAsset("p1", K::processed, "IMG_1.JPG"),
                            selectionAsset("p2", K::processed, "IMG_1.PNG", utc(1990, 1, 1))}),
         "IMG_1.PNG"},
        {"first non-sidecar",
         makeItem("IMG_1", {selectionAsset("x", K::xmp, "IMG_1.xmp"), selectionAsset("r", K::raw, "IMG_1.CR3"),
                            selectionAsset("v", K::video, "IMG_1.MOV")}),
         "IMG_1.CR3"},
        {"only sidecars", makeItem("IMG_1", {selectionAsset("x", K::xmp, "IMG_1.xmp")}), "IMG_1.xmp"},
        {"display name is a path", makeItem("b", {selectionAsset("p", K::processed, " sub/dir/a.jpg ")}), "a.jpg"},
        {"blank display name uses the URL",
         makeItem("b", {selectionAsset("file:///photos/My%20Shot.jpg", K::processed, "  ")}), "My Shot.jpg"},
        {"URL without a path uses the raw value as a path",
         makeItem("b", {selectionAsset("photos://library", K::processed)}), "library"},
        {"no scheme: the raw value as a path", makeItem("b", {selectionAsset("L0/001/IMG 5.JPG", K::processed)}),
         "IMG 5.JPG"},
        {"nothing usable falls back to the base name", makeItem("IMG_9", {selectionAsset("", K::processed)}), "IMG_9"},
        {"no assets", makeItem("IMG_9", {}), "IMG_9"},
        {"no assets and no base name", makeItem(std::nullopt, {}), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SelectionFile::identifier(c.item), c.identifier);
    }
}

TEST(SelectionFileTest, EntriesCarryWorkflowStateOnlyWhenAsked)
{
    XMPPayload rated;
    rated.workflow.rating = 4;
    rated.workflow.label = ColorLabel::green;
    rated.vantrel.isFlagged = true;
    rated.vantrel.isFavorite = false;
    XMPPayload empty;
    empty.vantrel.isFavorite = true;

    SessionCullable noMetadata = selectionFolderItem("IMG_3", {"IMG_3.JPG"});
    CullableDetails detailsOnly;
    detailsOnly.ref = noMetadata.cullable.ref;
    noMetadata = SessionCullable(noMetadata.cullable, detailsOnly);

    const std::vector items{
        withSelectionPayload(selectionFolderItem("IMG_1", {"IMG_1.CR3", "IMG_1.JPG"}), rated),
        withSelectionPayload(selectionFolderItem("IMG_2", {"IMG_2.CR3"}), empty), noMetadata,
        selectionFolderItem("IMG_4", {"IMG_4.JPG"}), // no details at all
    };
    EXPECT_EQ(SelectionFile::entries(items, true),
              (std::vector{SelectionFileEntry("IMG_1.JPG", 4, ColorLabel::green, true, false),
                           SelectionFileEntry("IMG_2.CR3", 0, ColorLabel::none, false, true),
                           SelectionFileEntry("IMG_3.JPG", 0, ColorLabel::none, false, false),
                           SelectionFileEntry("IMG_4.JPG", 0, ColorLabel::none, false, false)}));
    EXPECT_EQ(SelectionFile::entries(items, false),
              (std::vector{SelectionFileEntry("IMG_1.JPG"), SelectionFileEntry("IMG_2.CR3"),
                           SelectionFileEntry("IMG_3.JPG"), SelectionFileEntry("IMG_4.JPG")}));
    EXPECT_EQ(
        SelectionFile::serialize(SelectionFile::entries(items, true), true),
        u"IMG_1.JPG\t4\tGreen\t1\t0\nIMG_2.CR3\t0\tNone\t0\t1\nIMG_3.JPG\t0\tNone\t0\t0\nIMG_4.JPG\t0\tNone\t0\t0");
}

// ---- Matching ---------------------------------------------------------------

TEST(SelectionFileTest, MatchingByBaseName)
{
    const std::vector items{
        selectionFolderItem("IMG_0001", {"IMG_0001.CR3", "IMG_0001.JPG", "IMG_0001.xmp"}),
        selectionFolderItem("IMG_0002", {"IMG_0002.JPG"}),
        selectionFolderItem("img_0002", {"img_0002.jpg"}, "/other"),
        selectionFolderItem("IMG_0003.edit", {"IMG_0003.edit.jpg"}),
        selectionFolderItem("DSC_5", {"DSC_5.JPG"}, "/a"),
        selectionFolderItem("DSC_5", {"DSC_5.JPG"}, "/b"),
    };
    struct Case {
        const char* name;
        QString text;
        QStringList matched;
        int matchedEntries;
        int missingEntries;
    };
    const std::vector<Case> cases{
        {"RAW name finds the pair", "IMG_0001.CR3", {"IMG_0001"}, 1, 0},
        {"processed name finds the pair", "IMG_0001.JPG", {"IMG_0001"}, 1, 0},
        {"other extension and case", "img_0001.dng", {"IMG_0001"}, 1, 0},
        {"no extension", "IMG_0001", {"IMG_0001"}, 1, 0},
        {"a path", "/Volumes/Card/DCIM/IMG_0001.JPG", {"IMG_0001"}, 1, 0},
        {"names differing in case both match", "Img_0002.Jpg", {"IMG_0002", "img_0002"}, 1, 0},
        {"same base name in two folders", "dsc_5.jpg", {"DSC_5", "DSC_5"}, 1, 0},
        {"dotted base name is keyed before its last dot", "IMG_0003.tif", {"IMG_0003.edit"}, 1, 0},
        {"its own file name finds it too", "IMG_0003.edit.jpg", {"IMG_0003.edit"}, 1, 0},
        {"unknown name", "IMG_9999.JPG", {}, 0, 1},
        {"a prefix is no match", "IMG_000", {}, 0, 1},
        {"mixed", "IMG_0001.JPG\nnope.jpg\nIMG_0002.JPG\t3", {"IMG_0001", "IMG_0002", "img_0002"}, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = SelectionFile::match(SelectionFile::parse(c.text), items);
        EXPECT_EQ(selectionRefNames(result.matchedCullableRefs), c.matched);
        EXPECT_EQ(result.matchedEntries, c.matchedEntries);
        EXPECT_EQ(result.missingEntries, c.missingEntries);
        EXPECT_EQ(result.latestEntryByCullableRef.size(), result.matchedCullableRefs.size());
    }
}

TEST(SelectionFileTest, LaterEntriesWinAndEveryEntryCounts)
{
    const std::vector items{selectionFolderItem("IMG_1", {"IMG_1.JPG"}), selectionFolderItem("IMG_2", {"IMG_2.JPG"})};
    const auto result =
        SelectionFile::match(SelectionFile::parse(u"IMG_1.JPG\t1\tRed\nIMG_2.JPG\nimg_1.cr3\t5\tBlue\t1\t1"), items);
    EXPECT_EQ(result.matchedEntries, 3);
    EXPECT_EQ(result.missingEntries, 0);
    EXPECT_EQ(result.matchedCullableRefs.size(), 2u);
    EXPECT_EQ(result.latestEntryByCullableRef.at(items[0].cullable.ref),
              SelectionFileEntry("img_1.cr3", 5, ColorLabel::blue, true, true));
    EXPECT_EQ(result.latestEntryByCullableRef.at(items[1].cullable.ref), SelectionFileEntry("IMG_2.JPG"));
}

TEST(SelectionFileTest, MatchingEdgeCases)
{
    const auto parsed = SelectionFile::parse(u"a.jpg\nb.jpg\t1");
    // No items: every entry is missing.
    const auto none = SelectionFile::match(parsed, {});
    EXPECT_EQ(none.matchedEntries, 0);
    EXPECT_EQ(none.missingEntries, 2);
    EXPECT_TRUE(none.matchedCullableRefs.empty());
    EXPECT_TRUE(none.latestEntryByCullableRef.empty());

    // An item with an empty base name is never found, not even by an entry
    // whose key comes out empty.
    Cullable blank;
    blank.ref = CullableRef{vantrel::test::testEndpoint, "blank"};
    blank.baseName = QString();
    SelectionFileParseResult emptyKey;
    emptyKey.entries.push_back(SelectionFileEntry());
    const auto blankResult = SelectionFile::match(emptyKey, {SessionCullable(blank)});
    EXPECT_EQ(blankResult.matchedEntries, 0);
    EXPECT_EQ(blankResult.missingEntries, 1);

    // Without a base name the item is keyed by its identifier.
    Cullable nameless;
    nameless.ref = CullableRef{vantrel::test::testEndpoint, "nameless"};
    nameless.assets.push_back(selectionAsset("file:///x/Clip.MOV", MediaAssetKind::video));
    const auto namelessResult = SelectionFile::match(SelectionFile::parse(u"clip.mp4"), {SessionCullable(nameless)});
    EXPECT_EQ(namelessResult.matchedCullableRefs, std::unordered_set{nameless.ref});
}

TEST(SelectionFileTest, SaveThenLoadFindsEverySavedItem)
{
    const std::vector items{
        selectionFolderItem("IMG_0001", {"IMG_0001.CR3", "IMG_0001.JPG"}),
        selectionFolderItem("Holiday 2024.final", {"Holiday 2024.final.jpg"}),
        selectionFolderItem("Caf\u00E9", {"Caf\u00E9.heic"}),
        selectionFolderItem("clip", {"clip.MOV"}),
    };
    for (const bool workflow : {false, true}) {
        SCOPED_TRACE(workflow);
        const auto text = SelectionFile::serialize(SelectionFile::entries(items, workflow), workflow);
        const auto result = SelectionFile::match(SelectionFile::parse(text), items);
        EXPECT_EQ(result.matchedEntries, 4);
        EXPECT_EQ(result.missingEntries, 0);
        EXPECT_EQ(result.matchedCullableRefs.size(), 4u);
    }
}

// ---- Preference and files ---------------------------------------------------

TEST(SelectionFileTest, IncludeWorkflowStatePreference)
{
    const vantrel::test::TempFolder folder;
    Preferences preferences(folder.filePath("preferences.json"));
    const QString key = QString::fromLatin1(SelectionFile::includeWorkflowStatePreferenceKey);
    EXPECT_EQ(key, u"selectionFiles.includeWorkflowState");
    EXPECT_TRUE(SelectionFile::includeWorkflowState(preferences)); // absent: on
    ASSERT_TRUE(preferences.setValue(key, false));
    EXPECT_FALSE(SelectionFile::includeWorkflowState(preferences));
    ASSERT_TRUE(preferences.setValue(key, true));
    EXPECT_TRUE(SelectionFile::includeWorkflowState(preferences));
    ASSERT_TRUE(preferences.setValue(key, QStringLiteral("no"))); // another kind: the default
    EXPECT_TRUE(SelectionFile::includeWorkflowState(preferences));
}

TEST(SelectionFileTest, WritesAndReadsUTF8Files)
{
    const vantrel::test::TempFolder folder;
    const QString path = folder.filePath(QString::fromLatin1(SelectionFile::proposedFileName));
    const QString text = SelectionFile::serialize(
        {SelectionFileEntry("Caf\u00E9 \u65E5\u672C.jpg", 2, ColorLabel::yellow, true, false)}, true);

    SelectionFile::writeText(path, QStringLiteral("older, longer contents that must go away"));
    SelectionFile::writeText(path, text);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("Caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC.jpg\t2\tYellow\t1\t0"));
    EXPECT_EQ(SelectionFile::readText(path), text);

    // A file written elsewhere: byte order mark and Windows line endings.
    const QString windows = folder.write("windows.txt", "\xEF\xBB\xBFIMG_1.JPG\t1\tRed\t1\t0\r\nIMG_2.JPG\r\n");
    const auto parsed = SelectionFile::parse(SelectionFile::readText(windows));
    EXPECT_EQ(parsed.entries, (std::vector{SelectionFileEntry("IMG_1.JPG", 1, ColorLabel::red, true, false),
                                           SelectionFileEntry("IMG_2.JPG")}));
}

TEST(SelectionFileTest, FileFailuresAreReported)
{
    const vantrel::test::TempFolder folder;
    const auto expectError = [](auto&& call, SelectionFileError::Kind kind, const QString& messageStart) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const SelectionFileError& error) {
            EXPECT_EQ(error.kind, kind);
            EXPECT_TRUE(error.message().startsWith(messageStart)) << error.message().toStdString();
        }
    };
    const QString missing = folder.filePath("missing.txt");
    expectError([&] { SelectionFile::readText(missing); }, SelectionFileError::Kind::readFailed,
                "The selection file “" + missing + "” couldn’t be read: ");

    const QString latin1 = folder.write("latin1.txt", "Caf\xE9.jpg\n");
    expectError([&] { SelectionFile::readText(latin1); }, SelectionFileError::Kind::notUTF8,
                "The selection file “" + latin1 + "” couldn’t be read because it isn’t UTF-8 text.");

    const QString nowhere = folder.filePath("no/such/folder/Selection.txt");
    expectError([&] { SelectionFile::writeText(nowhere, "a.jpg"); }, SelectionFileError::Kind::writeFailed,
                "The selection file “" + nowhere + "” couldn’t be saved: ");
    EXPECT_FALSE(QFile::exists(nowhere));
}
