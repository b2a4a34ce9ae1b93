#include "Kestrum/core/CancellationError.h"
#include "Kestrum/core/ErrorChain.h"
#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/endpoint/MediaEndpointContainerNode.h"
#include "Kestrum/filesystem/FilesystemAssetURLIndex.h"
#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "Kestrum/filesystem/FilesystemEndpointError.h"
#include "Kestrum/model/FileTags.h"
#include "Kestrum/model/MediaAssetSelection.h"
#include "Kestrum/model/PathText.h"

#include "FilesystemTestSupport.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <map>
#include <set>

namespace kestrum {
namespace {

using test::ReadingFilesystemEndpoint;

// Items by base name, each with its asset file names in order.
std::map<QString, QStringList> itemsByName(const std::vector<Cullable>& cullables)
{
    std::map<QString, QStringList> items;
    for (const Cullable& cullable : cullables) {
        QStringList names;
        for (const MediaAsset& asset : cullable.assets)
            names.append(QFileInfo(*localPathFromFileURLText(asset.ref.rawValue)).fileName());
        items[cullable.baseName.value_or("?")] = names;
    }
    return items;
}

TEST(FilesystemEndpointListing, FilesPairIntoItemsByStem)
{
    QTemporaryDir dir;
    for (const char* name : {"IMG_1.CR3", "IMG_1.JPG", "IMG_1.CR3.xmp", "IMG_2.JPG", "A.JPG", "A.HEIC", "B.xmp",
                             "C.aae", "notes.txt", ".hidden.jpg"})
        test::touch(dir.path() + "/" + name);
    ReadingFilesystemEndpoint endpoint({test::directRoot(dir.path())}, false);
    const std::vector<Cullable> cullables = endpoint.loadCullables({});
    EXPECT_EQ(itemsByName(cullables), (std::map<QString, QStringList>{
                                          {"IMG_1", {"IMG_1.CR3", "IMG_1.CR3.xmp", "IMG_1.JPG"}},
                                          {"IMG_2", {"IMG_2.JPG"}},
                                          {"A", {"A.HEIC", "A.JPG"}},
                                      }));
    const auto img1 =
        std::find_if(cullables.begin(), cullables.end(), [](const Cullable& c) { return c.baseName == u"IMG_1"; });
    ASSERT_NE(img1, cullables.end());
    EXPECT_EQ(img1->ref, (CullableRef{endpoint.id(), fileURLText(dir.path() + "/IMG_1")}));
    EXPECT_EQ(img1->assets[0].kind, MediaAssetKind::raw);
    EXPECT_EQ(img1->assets[1].kind, MediaAssetKind::xmp);
    EXPECT_EQ(img1->assets[0].fileExtension, "CR3");
    EXPECT_EQ(img1->assets[0].byteSize, 9);
    EXPECT_EQ(endpoint.assetURLIndex()->urls(img1->ref.rawValue),
              (QStringList{dir.path() + "/IMG_1.CR3", dir.path() + "/IMG_1.CR3.xmp", dir.path() + "/IMG_1.JPG"}));
    EXPECT_EQ(endpoint.assetURLIndex()->urls(fileURLText(dir.path() + "/B")), std::nullopt);
}

TEST(FilesystemEndpointListing, ALargeFolderIsDescribedInFullAcrossThreads)
{
    // Enough items for the listing to describe them on several threads.
    QTemporaryDir dir;
    const int count = 2400;
    for (int i = 0; i < count; ++i) {
        const QString stem = dir.path() + QStringLiteral("/IMG_%1").arg(i, 4, 10, QLatin1Char('0'));
        test::touch(stem + ".JPG");
        if (i % 3 == 0)
            test::touch(stem + ".CR3", QByteArray(i % 7 + 1, 'r'));
    }
    ReadingFilesystemEndpoint endpoint({test::directRoot(dir.path())}, false);
    const std::vector<Cullable> cullables = endpoint.loadCullables({});
    ASSERT_EQ(cullables.size(), size_t(count));
    std::set<QString> seen;
    for (const Cullable& cullable : cullables) {
        const QString name = cullable.baseName.value_or("?");
        SCOPED_TRACE(name.toStdString());
        seen.insert(name);
        const int i = name.mid(4).toInt();
        EXPECT_EQ(cullable.ref, (CullableRef{endpoint.id(), fileURLText(dir.path() + "/" + name)}));
        QStringList files;
        for (const MediaAsset& asset : cullable.assets)
            files.append(*localPathFromFileURLText(asset.ref.rawValue));
        EXPECT_EQ(endpoint.assetURLIndex()->urls(cullable.ref.rawValue), files) << "the index matches the item";
        ASSERT_EQ(cullable.assets.size(), i % 3 == 0 ? 2u : 1u);
        if (i % 3 == 0) {
            EXPECT_EQ(cullable.assets[0].byteSize, i % 7 + 1) << "each item has its own files' attributes";
        }
    }
    EXPECT_EQ(seen.size(), size_t(count));
}

TEST(FilesystemEndpointListing, RecursionDescendsIntoVisibleFoldersOnly)
{
    QTemporaryDir dir;
    test::touch(dir.path() + "/top.jpg");
    test::touch(dir.path() + "/one/IMG.jpg");
    test::touch(dir.path() + "/two/IMG.jpg");
    test::touch(dir.path() + "/two/deeper/x.mov");
    test::touch(dir.path() + "/.cache/hidden.jpg");
    const auto count = [&](bool recursive) {
        ReadingFilesystemEndpoint endpoint({test::directRoot(dir.path())}, recursive);
        return endpoint.loadCullables({}).size();
    };
    EXPECT_EQ(count(false), 1u);
    EXPECT_EQ(count(true), 4u) << "the same name in two folders makes two items";
}

TEST(FilesystemEndpointListing, ACameraCardPairsItsFilesFolderByFolder)
{
    QTemporaryDir card;
    const QString r = card.path();
    for (const char* name :
         {// Canon: RAW + JPEG, a sidecar in either letter case, the dot files
          // another system leaves on a card, extensions in lower case.
          "DCIM/100CANON/IMG_0001.CR3", "DCIM/100CANON/IMG_0001.JPG", "DCIM/100CANON/IMG_0001.xmp",
          "DCIM/100CANON/IMG_0001.XMP", "DCIM/100CANON/._IMG_0001.CR3", "DCIM/100CANON/IMG_0002.cr3",
          "DCIM/100CANON/IMG_0002.JPG", "DCIM/101CANON/IMG_0001.CR3",
          // A phone: Live Photos, an edited version, its adjustments.
          "DCIM/100APPLE/IMG_1234.HEIC", "DCIM/100APPLE/IMG_1234.MOV", "DCIM/100APPLE/IMG_1234.AAE",
          "DCIM/100APPLE/IMG_E1234.HEIC", "DCIM/100APPLE/IMG_E1234.MOV", "DCIM/100APPLE/IMG_O1234.AAE",
          // A sidecar named after the whole RAW file name.
          "DCIM/101MSDCF/DSC00001.ARW", "DCIM/101MSDCF/DSC00001.ARW.xmp", "DCIM/101MSDCF/DSC00001.JPG",
          // Video clips with the camera's own files beside them; hidden folders.
          "PRIVATE/M4ROOT/CLIP/C0001.MP4", "PRIVATE/M4ROOT/CLIP/C0001M01.XML", "MISC/AUTPRINT.MRK",
          ".Spotlight-V100/Store.jpg", ".Trashes/501/IMG_0009.JPG"})
        test::touch(r + "/" + name);
    // A link to a file is listed as that file; a link to a folder is not
    // followed (it would list the card twice).
    ASSERT_TRUE(QFile::link(r + "/DCIM/100CANON/IMG_0001.JPG", r + "/DCIM/100CANON/LINK_0009.JPG"));
    ASSERT_TRUE(QFile::link(r + "/DCIM", r + "/Shortcut"));

    ReadingFilesystemEndpoint endpoint({test::directRoot(r)}, true);
    const std::vector<Cullable> cullables = endpoint.loadCullables({});
    std::map<QString, QStringList> items;
    for (const Cullable& cullable : cullables) {
        const QString stem = *localPathFromFileURLText(cullable.ref.rawValue);
        EXPECT_EQ(cullable.baseName, QFileInfo(stem).fileName());
        QStringList names;
        for (const MediaAsset& asset : cullable.assets)
            names.append(QFileInfo(*localPathFromFileURLText(asset.ref.rawValue)).fileName());
        items[stem.mid(r.size() + 1)] = names;
    }
    EXPECT_EQ(items, (std::map<QString, QStringList>{
                         {"DCIM/100CANON/IMG_0001", {"IMG_0001.CR3", "IMG_0001.JPG", "IMG_0001.XMP", "IMG_0001.xmp"}},
                         {"DCIM/100CANON/IMG_0002", {"IMG_0002.JPG", "IMG_0002.cr3"}},
                         {"DCIM/100CANON/LINK_0009", {"LINK_0009.JPG"}},
                         {"DCIM/101CANON/IMG_0001", {"IMG_0001.CR3"}},
                         {"DCIM/100APPLE/IMG_1234", {"IMG_1234.AAE", "IMG_1234.HEIC", "IMG_1234.MOV"}},
                         {"DCIM/100APPLE/IMG_E1234", {"IMG_E1234.HEIC", "IMG_E1234.MOV"}},
                         {"DCIM/101MSDCF/DSC00001", {"DSC00001.ARW", "DSC00001.ARW.xmp", "DSC00001.JPG"}},
                         {"PRIVATE/M4ROOT/CLIP/C0001", {"C0001.MP4"}},
                     }));

    // The same card opened folder by folder gives the same items of that folder.
    ReadingFilesystemEndpoint folder({test::directRoot(r + "/DCIM/100APPLE")}, false);
    EXPECT_EQ(itemsByName(folder.loadCullables({})),
              (std::map<QString, QStringList>{{"IMG_1234", {"IMG_1234.AAE", "IMG_1234.HEIC", "IMG_1234.MOV"}},
                                              {"IMG_E1234", {"IMG_E1234.HEIC", "IMG_E1234.MOV"}}}));

    // Folders of the card, links and hidden folders left out.
    QStringList nodes;
    for (const MediaEndpointContainerNode& node : endpoint.loadContainerNodes({}))
        nodes.append(node.displayName);
    nodes.sort();
    EXPECT_EQ(nodes, (QStringList{"100APPLE", "100CANON", "101CANON", "101MSDCF", "CLIP", "DCIM", "M4ROOT", "MISC",
                                  "PRIVATE"}));
}

// Collects the messages logged while it lives.
class MessageLog {
public:
    MessageLog() : previous_(qInstallMessageHandler(&MessageLog::handle)) { lines().clear(); }
    ~MessageLog() { qInstallMessageHandler(previous_); }
    static QStringList& lines()
    {
        static QStringList collected;
        return collected;
    }

private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message) { lines().append(message); }
    QtMessageHandler previous_;
};

TEST(FilesystemEndpointListing, TheListingLogsItsRootsItsFilesAndItsDuration)
{
    QTemporaryDir dir;
    for (const char* name : {"IMG.CR3", "IMG.JPG", "lone.xmp", "notes.txt"})
        test::touch(dir.path() + "/" + name);
    {
        MessageLog log;
        ReadingFilesystemEndpoint endpoint({test::directRoot(dir.path())}, false);
        EXPECT_EQ(endpoint.loadCullables({}).size(), 1u);
        const QStringList lines = MessageLog::lines().filter(QRegularExpression("^(getCullables|Found)"));
        ASSERT_EQ(lines.size(), 3) << lines.join("\n").toStdString();
        EXPECT_EQ(lines[0], "getCullables for 1 root URLs");
        EXPECT_EQ(lines[1], "Found 3 cullables") << "files are counted, before they pair";
        EXPECT_TRUE(QRegularExpression("^getCullables took \\d+\\.\\d{3}ms$").match(lines[2]).hasMatch())
            << lines[2].toStdString();
    }
    {
        MessageLog log;
        ReadingFilesystemEndpoint endpoint({test::directRoot(dir.path()), test::directRoot(dir.path() + "/gone")},
                                           false);
        EXPECT_THROW(endpoint.loadCullables({}), MediaEndpointReadError);
        EXPECT_EQ(MessageLog::lines().filter("getCullables for").value(0), "getCullables for 2 root URLs");
        EXPECT_EQ(MessageLog::lines().filter("Failed to get cullables: ").size(), 1)
            << MessageLog::lines().join("\n").toStdString();
    }
}

TEST(FilesystemEndpointListing, FileAttributesFillTheAssets)
{
    QTemporaryDir dir;
    const QString locked = test::touch(dir.path() + "/L.jpg");
    const QString tagged = test::touch(dir.path() + "/T.jpg");
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ReadGroup);
    bool tagsWritten = true;
    try {
        writeFileTagNames(tagged, {"Holiday", "Red"});
    } catch (const std::exception&) {
        tagsWritten = false;
    }
    ReadingFilesystemEndpoint endpoint({test::directRoot(dir.path())}, false);
    for (const Cullable& cullable : endpoint.loadCullables({})) {
        const MediaAsset& asset = cullable.assets.front();
        SCOPED_TRACE(asset.ref.rawValue.toStdString());
        EXPECT_TRUE(asset.modificationDate.has_value());
        if (cullable.baseName == u"L") {
            EXPECT_TRUE(asset.isUserImmutable);
        } else if (tagsWritten) {
            EXPECT_FALSE(asset.isUserImmutable);
            EXPECT_EQ(asset.finderTagNames, (QStringList{"Holiday", "Red"}));
            EXPECT_EQ(asset.finderLabelNumber, 6);
        }
    }
}

TEST(FilesystemEndpointListing, AnUnreadableRootFailsTheWholeListing)
{
    QTemporaryDir dir;
    test::touch(dir.path() + "/A/IMG.jpg");
    for (bool recursive : {false, true}) {
        SCOPED_TRACE(recursive);
        ReadingFilesystemEndpoint endpoint(
            {test::directRoot(dir.path() + "/A"), test::directRoot(dir.path() + "/gone")}, recursive);
        try {
            endpoint.loadCullables({});
            FAIL() << "listing succeeded";
        } catch (const MediaEndpointReadError& error) {
            EXPECT_EQ(error,
                      MediaEndpointReadError::endpointUnavailable(MediaEndpointDisconnectionReason::rootUnavailable()));
            // The system's cause stays underneath ("No such file or
            // directory" here, "Permission denied" for a folder the user
            // may not read), so the failure can be worded after it.
            const std::vector<DescribedError> chain = describedErrorChain(std::current_exception());
            EXPECT_TRUE(std::ranges::any_of(chain, [](const DescribedError& cause) {
                return cause.posixCode == ENOENT;
            })) << chain.size();
        }
        EXPECT_TRUE(endpoint.assetURLIndex()->urlsByCullableRawValue().isEmpty());
    }
    std::stop_source stop;
    stop.request_stop();
    ReadingFilesystemEndpoint endpoint({test::directRoot(dir.path())}, true);
    EXPECT_THROW(endpoint.loadCullables(stop.get_token()), CancellationError);
}

TEST(FilesystemEndpointListing, RawValuesReadBackAsFiles)
{
    struct Case {
        const char* rawValue;
        std::optional<QString> path;
    } cases[] = {
        {"file:///F/IMG%200001", "/F/IMG 0001"},
        {"file:/F/IMG 0001", "/F/IMG 0001"},
        {"/F/IMG_0001", std::nullopt},
        {"http://host/F/IMG", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rawValue);
        EXPECT_EQ(localPathFromReferenceText(QString::fromUtf8(c.rawValue)), c.path);
    }
}

TEST(FilesystemEndpointListing, TheFilesOfGivenItemsComeFromTheirFolders)
{
    QTemporaryDir dir;
    const QString f = dir.path() + "/F";
    for (const char* name : {"IMG_0001.CR3", "IMG_0001.CR3.xmp", "IMG_0001.JPG", "IMG_0002.JPG", "other.txt"})
        test::touch(f + "/" + name);
    ReadingFilesystemEndpoint endpoint({test::directRoot(f)}, false);
    const CullableRef item{endpoint.id(), fileURLText(f + "/IMG_0001")};
    const CullableRef gone{endpoint.id(), fileURLText(dir.path() + "/deleted/IMG")};
    const CullableRef plain{endpoint.id(), f + "/IMG_0002"};

    const auto all = endpoint.assetURLsForRefs({item, gone, plain}, MediaAssetSelection::all());
    ASSERT_EQ(all.size(), 1u);
    QStringList names = test::fileNames(all.at(item));
    names.sort();
    EXPECT_EQ(names, (QStringList{"IMG_0001.CR3", "IMG_0001.CR3.xmp", "IMG_0001.JPG"}));
    EXPECT_EQ(
        test::fileNames(endpoint.assetURLsForRefs({item}, MediaAssetSelection::kind(MediaAssetKind::raw)).at(item)),
        QStringList{"IMG_0001.CR3"});

    ASSERT_TRUE(QFile::link(f, dir.path() + "/link"));
    QStringList viaLink =
        test::fileNames(endpoint.assetURLs(fileURLText(dir.path() + "/link/IMG_0001"), MediaAssetSelection::all()));
    viaLink.sort();
    EXPECT_EQ(viaLink, names);

    for (const QString& rawValue :
         {fileURLText(f + "/IMG_0003"), fileURLText(dir.path() + "/deleted/IMG"), QString(f + "/IMG_0001")}) {
        SCOPED_TRACE(rawValue.toStdString());
        try {
            endpoint.assetURLs(rawValue, MediaAssetSelection::all());
            FAIL() << "found files";
        } catch (const FilesystemEndpointError& error) {
            EXPECT_EQ(error.reason, MediaEndpointOperationFailureReason::notFound());
        }
    }
}

TEST(FilesystemEndpointListing, MadeItemsSortTheirFilesAndNameTheirStem)
{
    QTemporaryDir dir;
    const QString jpg = test::touch(dir.path() + "/B.JPG");
    const QString raw = test::touch(dir.path() + "/B.CR3");
    ReadingFilesystemEndpoint endpoint({test::directRoot(dir.path())}, false);
    const Cullable cullable = endpoint.makeCullable(std::nullopt, {jpg, raw});
    EXPECT_EQ(cullable.ref.rawValue, fileURLText(dir.path() + "/B"));
    EXPECT_EQ(cullable.baseName, std::nullopt);
    ASSERT_EQ(cullable.assets.size(), 2u);
    EXPECT_EQ(cullable.assets[0].ref.rawValue, fileURLText(raw));
    EXPECT_EQ(cullable.assets[1].ref.rawValue, fileURLText(jpg));
}

} // namespace
} // namespace kestrum
