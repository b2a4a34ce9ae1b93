#include "Kestrum/endpoint/MetadataUpdate.h"
#include "Kestrum/filesystem/FilesystemAssetURLIndex.h"
#include "Kestrum/filesystem/FilesystemFileLock.h"
#include "Kestrum/filesystem/FilesystemMutationEventTracker.h"
#include "Kestrum/model/FileTags.h"
#include "Kestrum/model/FinderLabel.h"
#include "Kestrum/xmp/XMPPayloadPatch.h"

#include "ImmutableFlag.h"
#include "WritingEndpointSupport.h"
#include "tests/support/RatingPatch.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <unistd.h>

namespace kestrum {
namespace {

using vantrel::test::ratingPatch;

using test::WritingFilesystemEndpoint;
using Kind = MediaEndpointOperationFailureReason::Kind;

struct XMPWriteFixture {
    QTemporaryDir dir;
    WritingFilesystemEndpoint endpoint{{test::directRoot(dir.path())}, false};

    QString path(const QString& name) const { return dir.path() + "/" + name; }
    MetadataUpdate update(const QString& base, XMPPayloadPatch patch,
                          XMPWritePolicy policy = XMPWritePolicy::sidecarOnly) const
    {
        return {endpoint.item(path(base)), std::move(patch), policy, std::nullopt};
    }
    MediaEndpointOperationResult write(std::vector<MetadataUpdate> updates,
                                       std::optional<MediaEndpointMutationID> mutationID = std::nullopt)
    {
        return endpoint.updateMetadata(updates, mutationID);
    }
};

TEST(FilesystemEndpointXMPWrites, TargetsFollowTheWritePolicyAndExistingSidecars)
{
    struct Case {
        const char* name;
        QStringList files;
        XMPWritePolicy policy;
        QStringList written;    // files that hold rating 4 afterwards
        QStringList notCreated; // names that must not exist afterwards
    } const cases[] = {
        {"RAW alone gets a new sidecar", {"IMG.CR3"}, XMPWritePolicy::sidecarOnly, {"IMG.xmp"}, {}},
        {"an existing RAW-named sidecar is updated",
         {"IMG.CR3", "IMG.CR3.xmp"},
         XMPWritePolicy::sidecarOnly,
         {"IMG.CR3.xmp"},
         {"IMG.xmp"}},
        {"a JPEG takes embedded XMP", {"IMG.JPG"}, XMPWritePolicy::embeddedJPEG, {"IMG.JPG"}, {"IMG.xmp"}},
        {"an existing sidecar follows an embedded write",
         {"IMG.JPG", "IMG.xmp"},
         XMPWritePolicy::embeddedJPEG,
         {"IMG.JPG", "IMG.xmp"},
         {}},
        {"RAW and JPEG share one sidecar beside the embedded JPEG",
         {"IMG.CR3", "IMG.JPG"},
         XMPWritePolicy::embeddedJPEG,
         {"IMG.JPG", "IMG.xmp"},
         {}},
        {"a PNG never embeds", {"IMG.PNG"}, XMPWritePolicy::embeddedJPEG, {"IMG.xmp"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XMPWriteFixture f;
        for (const QString& name : c.files) {
            if (name.endsWith(".JPG"))
                test::writeJPEG(f.path(name));
            else if (name.endsWith(".PNG"))
                QImage(4, 4, QImage::Format_RGB32).save(f.path(name), "PNG");
            else if (name.endsWith(".xmp"))
                test::touch(f.path(name), "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>");
            else
                test::touch(f.path(name));
        }
        const auto result = f.write({f.update("IMG", ratingPatch(4), c.policy)});
        ASSERT_TRUE(result.failed.empty()) << result.failed.front().reason.message().toStdString();
        EXPECT_EQ(result.succeeded.size(), 1u);
        for (const QString& name : c.written)
            EXPECT_EQ(test::exiftoolTag(f.path(name), "XMP:Rating"), "4") << name.toStdString();
        for (const QString& name : c.notCreated)
            EXPECT_FALSE(QFile::exists(f.path(name))) << name.toStdString();
    }
}

TEST(FilesystemEndpointXMPWrites, ALockedJPEGGetsTheSidecarAndStaysUntouched)
{
    XMPWriteFixture f;
    test::writeJPEG(f.path("IMG.JPG"));
    setUserImmutable(f.path("IMG.JPG"), true);
    const QByteArray before = test::readAll(f.path("IMG.JPG"));

    const auto result = f.write({f.update("IMG", ratingPatch(2), XMPWritePolicy::embeddedJPEG)});

    EXPECT_EQ(result.succeeded.size(), 1u);
    EXPECT_EQ(test::exiftoolTag(f.path("IMG.xmp"), "XMP:Rating"), "2");
    EXPECT_EQ(test::readAll(f.path("IMG.JPG")), before);
    EXPECT_EQ(readUserImmutable(f.path("IMG.JPG")), true);
}

TEST(FilesystemEndpointXMPWrites, ALockedSidecarIsWrittenAndLeftUnlocked)
{
    XMPWriteFixture f;
    test::touch(f.path("IMG.CR3"));
    f.write({f.update("IMG", ratingPatch(1))});
    setUserImmutable(f.path("IMG.xmp"), true);

    const auto result = f.write({f.update("IMG", ratingPatch(5))});

    EXPECT_EQ(result.succeeded.size(), 1u);
    EXPECT_EQ(test::exiftoolTag(f.path("IMG.xmp"), "XMP:Rating"), "5");
    EXPECT_EQ(readUserImmutable(f.path("IMG.xmp")), false);
}

TEST(FilesystemEndpointXMPWrites, AnUnchangedValueLeavesBytesAndModificationTimeAlone)
{
    XMPWriteFixture f;
    test::touch(f.path("IMG.CR3"));
    ASSERT_EQ(f.write({f.update("IMG", ratingPatch(3))}).succeeded.size(), 1u);
    QFile sidecar(f.path("IMG.xmp"));
    ASSERT_TRUE(sidecar.open(QIODevice::ReadWrite));
    const QDateTime past = QDateTime::currentDateTimeUtc().addDays(-3);
    ASSERT_TRUE(sidecar.setFileTime(past, QFileDevice::FileModificationTime));
    sidecar.close();
    const QByteArray before = test::readAll(f.path("IMG.xmp"));

    const auto id = MediaEndpointMutationID::create();
    const auto result = f.write({f.update("IMG", ratingPatch(3))}, id);

    EXPECT_EQ(result.succeeded.size(), 1u);
    EXPECT_EQ(test::readAll(f.path("IMG.xmp")), before);
    EXPECT_EQ(QFileInfo(f.path("IMG.xmp")).lastModified().toSecsSinceEpoch(), past.toSecsSinceEpoch());
    FilesystemMutationEventTracker::shared()->unregister(id);
}

// An item whose first rating write made the file a later write replaces:
// its sidecar, or the JPEG itself.
struct ReplacedFileCase {
    const char* item;
    const char* file; // the file the write replaces
    XMPWritePolicy policy;
};
constexpr ReplacedFileCase replacedFileCases[] = {
    {"IMG.CR3", "IMG.xmp", XMPWritePolicy::sidecarOnly},
    {"IMG.JPG", "IMG.JPG", XMPWritePolicy::embeddedJPEG},
};

void writeFirstRating(XMPWriteFixture& f, const ReplacedFileCase& c)
{
    if (QString(c.item).endsWith(".JPG"))
        test::writeJPEG(f.path(c.item));
    else
        test::touch(f.path(c.item));
    f.write({f.update("IMG", ratingPatch(1), c.policy)});
}

TEST(FilesystemEndpointXMPWrites, FilesAreReplacedWholeAndNeverRewrittenInPlace)
{
    // A second name for the old file: a write in place would change what it
    // reads, a replacement leaves it as it was.
    for (const ReplacedFileCase& c : replacedFileCases) {
        SCOPED_TRACE(c.file);
        XMPWriteFixture f;
        writeFirstRating(f, c);
        ASSERT_EQ(::link(QFile::encodeName(f.path(c.file)).constData(), QFile::encodeName(f.path("old")).constData()),
                  0);

        f.write({f.update("IMG", ratingPatch(2), c.policy)});

        EXPECT_EQ(test::exiftoolTag(f.path(c.file), "XMP:Rating"), "2");
        EXPECT_EQ(test::exiftoolTag(f.path("old"), "XMP:Rating"), "1");
    }
}

TEST(FilesystemEndpointXMPWrites, AReplacedFileKeepsItsFinderLabelAndTags)
{
    for (const ReplacedFileCase& c : replacedFileCases) {
        SCOPED_TRACE(c.file);
        XMPWriteFixture f;
        writeFirstRating(f, c);
        if (!f.endpoint.capabilities().contains(MediaEndpointCapabilities::setFinderLabel))
            GTEST_SKIP() << "the file system refuses user extended attributes";
        writeFileTagNames(f.path(c.file), {"Client", "Red"});

        const auto result = f.write({f.update("IMG", ratingPatch(2), c.policy)});

        ASSERT_EQ(result.succeeded.size(), 1u);
        EXPECT_EQ(test::exiftoolTag(f.path(c.file), "XMP:Rating"), "2");
        EXPECT_EQ(readFileTagNames(f.path(c.file)), (QStringList{"Client", "Red"}));
        EXPECT_EQ(readFinderLabel(QUrl::fromLocalFile(f.path(c.file))), FinderLabel::red);
    }
}

TEST(FilesystemEndpointXMPWrites, FailuresArePerItemWithTheirReasons)
{
    XMPWriteFixture f;
    test::touch(f.path("BAD.CR3"));
    test::touch(f.path("BAD.xmp"), "this is not XMP");
    test::touch(f.path("PNG.png"));
    test::touch(f.path("OK.CR3"));
    MetadataUpdate otherEndpoint = f.update("OK", ratingPatch(1));
    otherEndpoint.ref.endpointID = MediaEndpointID{"elsewhere"};
    MetadataUpdate plainPath = f.update("OK", ratingPatch(1));
    plainPath.ref.rawValue = f.path("OK");

    const auto result = f.write({
        otherEndpoint,
        f.update("BAD", ratingPatch(1)),
        f.update("PNG", ratingPatch(1), XMPWritePolicy::embeddedJPEGWithoutFallback),
        plainPath,
        f.update("MISSING", ratingPatch(1)),
        f.update("GONE", XMPPayloadPatch::empty()), // nothing to change: no file is looked at
        f.update("OK", ratingPatch(1)),
    });

    ASSERT_EQ(result.failed.size(), 5u);
    EXPECT_EQ(result.failed[0].reason.kind(), Kind::wrongEndpoint);
    EXPECT_EQ(result.failed[1].reason,
              MediaEndpointOperationFailureReason::conflict("Could not read existing XMP sidecar"));
    EXPECT_EQ(result.failed[2].reason,
              MediaEndpointOperationFailureReason::unsupportedOperation("No writable XMP target was found"));
    EXPECT_EQ(result.failed[3].reason.kind(), Kind::notFound);
    EXPECT_EQ(result.failed[4].reason.kind(), Kind::notFound);
    EXPECT_EQ(result.succeeded,
              (std::vector<CullableRef>{f.endpoint.item(f.path("GONE")), f.endpoint.item(f.path("OK"))}));
    EXPECT_EQ(test::readAll(f.path("BAD.xmp")), "this is not XMP");
    EXPECT_TRUE(result.warnings.empty() && result.outputs.empty() && result.cullableChanges.empty());
}

TEST(FilesystemEndpointXMPWrites, AnEndpointWithoutXMPCapabilitiesRefusesEveryItem)
{
    XMPWriteFixture f;
    test::touch(f.path("IMG.CR3"));
    f.endpoint.setCapabilities(f.endpoint.capabilities().subtracting(MediaEndpointCapabilities::writeXMPSidecar |
                                                                     MediaEndpointCapabilities::writeEmbeddedXMP));
    const auto result = f.write({f.update("IMG", ratingPatch(1)), f.update("IMG", ratingPatch(2))});
    ASSERT_EQ(result.failed.size(), 2u);
    EXPECT_EQ(result.failed[1].reason,
              MediaEndpointOperationFailureReason::unsupportedOperation("Updating XMP metadata is not supported"));
    EXPECT_FALSE(QFile::exists(f.path("IMG.xmp")));
    EXPECT_TRUE(f.write({}).failed.empty());
}

TEST(FilesystemEndpointXMPWrites, APlacementTheEndpointCannotWriteRefusesTheItemUntouched)
{
    XMPWriteFixture f;
    test::writeJPEG(f.path("IMG.JPG"));
    const QByteArray before = test::readAll(f.path("IMG.JPG"));
    f.endpoint.setCapabilities(f.endpoint.capabilities().subtracting(MediaEndpointCapabilities::writeEmbeddedXMP));
    const auto mutation = MediaEndpointMutationID::create();

    const auto result = f.write({f.update("IMG", ratingPatch(3), XMPWritePolicy::embeddedJPEG)}, mutation);

    ASSERT_EQ(result.failed.size(), 1u);
    EXPECT_EQ(result.failed[0].reason,
              MediaEndpointOperationFailureReason::unsupportedOperation("Requested XMP write policy is not supported"));
    EXPECT_EQ(test::readAll(f.path("IMG.JPG")), before);
    EXPECT_FALSE(QFile::exists(f.path("IMG.xmp")));
    EXPECT_TRUE(FilesystemMutationEventTracker::shared()->consumeMutationIDs(f.path("IMG.JPG")).isEmpty());
}

TEST(FilesystemEndpointXMPWrites, AFolderThatTakesNoNewFilesFailsTheWriteAndWithdrawsTheRegistrations)
{
    XMPWriteFixture f;
    test::touch(f.path("IMG.CR3"));
    vantrel::test::ImmutableFlag folder(f.dir.path());
    REQUIRE_IMMUTABLE_FLAG(folder);
    const auto id = MediaEndpointMutationID::create();

    test::LogLines log;
    const auto result = f.write({f.update("IMG", ratingPatch(3))}, id);

    ASSERT_EQ(result.failed.size(), 1u);
    EXPECT_EQ(result.failed[0].reason, MediaEndpointOperationFailureReason::unknown(
                                           "Failed to write XMP metadata: Folder is not writable: " + f.dir.path()));
    ASSERT_EQ(log.lines.size(), 1);
    const QString expectedStart = "XMP metadata write failed: endpoint=" + f.endpoint.id().rawValue +
                                  " placement=sidecar target='" + f.path("IMG.xmp") +
                                  "' exists=false targetWritable=false targetImmutable=false parentWritable=";
    EXPECT_TRUE(log.lines[0].startsWith(expectedStart)) << log.lines[0].toStdString();
    EXPECT_TRUE(log.lines[0].contains(" bridgeCode=")) << log.lines[0].toStdString();
    EXPECT_FALSE(QFile::exists(f.path("IMG.xmp")));
    EXPECT_TRUE(FilesystemMutationEventTracker::shared()->consumeMutationIDs(f.path("IMG.xmp")).isEmpty());
}

TEST(FilesystemEndpointXMPWrites, KnownFilesAreTrustedOnlyWhileTheyExist)
{
    XMPWriteFixture f;
    test::touch(f.path("IMG.CR3"));
    test::touch(f.path("IMG.NEF"));
    MetadataUpdate update = f.update("IMG", ratingPatch(2));
    update.knownAssetRefs = std::vector<MediaAssetRef>{f.endpoint.assetRef(f.path("IMG.NEF")),
                                                       f.endpoint.assetRef(f.path("IMG.DNG"))}; // IMG.DNG is gone

    EXPECT_EQ(f.endpoint.knownAssetURLs(update.ref.rawValue, *update.knownAssetRefs, MediaAssetSelection::all()),
              std::nullopt);
    EXPECT_EQ(f.endpoint.knownAssetURLs(update.ref.rawValue, {f.endpoint.assetRef(f.path("IMG.NEF"))},
                                        MediaAssetSelection::all()),
              QStringList{f.path("IMG.NEF")});
    EXPECT_EQ(f.write({update}).succeeded.size(), 1u);
    EXPECT_EQ(test::exiftoolTag(f.path("IMG.xmp"), "XMP:Rating"), "2");
}

TEST(FilesystemEndpointXMPWrites, RegistersTargetsAndTellsTheIndexAboutANewSidecar)
{
    XMPWriteFixture f;
    test::touch(f.path("IMG.CR3"));
    f.endpoint.loadCullables({});
    const auto id = MediaEndpointMutationID::create();

    ASSERT_EQ(f.write({f.update("IMG", ratingPatch(4))}, id).succeeded.size(), 1u);

    EXPECT_EQ(FilesystemMutationEventTracker::shared()->consumeMutationIDs(f.path("IMG.xmp")),
              QSet<MediaEndpointMutationID>{id});
    EXPECT_EQ(f.endpoint.assetURLIndex()->urls(fileURLText(f.path("IMG"))),
              (QStringList{f.path("IMG.CR3"), f.path("IMG.xmp")}));
}

} // namespace
} // namespace kestrum
