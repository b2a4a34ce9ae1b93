#include "FilesystemTestSupport.h"
#include "Kestrum/endpoint/MediaEndpointOperationResult.h"
#include "Kestrum/filesystem/FilesystemFileLock.h"
#include "Kestrum/filesystem/FilesystemMutationEventTracker.h"
#include "Kestrum/metadata/EXIFUpdate.h"
#include "Kestrum/metadata/ExifToolRunner.h"
#include "Kestrum/model/FileTags.h"
#include "Kestrum/model/PathText.h"
#include "tests/Kestrum/metadata/MetadataFilePeers.h"

using namespace kestrum;
using namespace kestrum::test;
using vantrel::test::exifToolTags;
using vantrel::test::makeImage;
using vantrel::test::readBytes;
using Reason = MediaEndpointOperationFailureReason;

namespace {

EXIFPatch cameraPatch(const QString& make)
{
    EXIFPatch patch;
    patch.camera.make = EXIFPatchValue<QString>::set(make);
    patch.camera.model = EXIFPatchValue<QString>::set(QStringLiteral("Model 7"));
    return patch;
}

class FilesystemEndpointEXIFTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(temp.isValid()); }

    QString path(const QString& name) const { return temp.filePath(name); }
    void image(const QString& name, const char* format = "JPG") const { makeImage(path(name), format); }
    CullableRef ref(const QString& stem) const { return {endpoint.id(), fileURLText(path(stem))}; }
    EXIFUpdate update(const QString& stem, EXIFPatch patch = cameraPatch("Vantrel"),
                      MediaAssetSelection selection = MediaAssetSelection::all()) const
    {
        return {ref(stem), selection, std::move(patch)};
    }
    QString make(const QString& name) const { return exifToolTags(path(name)).value("EXIF:Make").toString(); }

    QTemporaryDir temp;
    FilesystemEndpoint endpoint{{directRoot(temp.path())}, false};
};

} // namespace

TEST_F(FilesystemEndpointEXIFTest, WritesEveryRawAndProcessedFileOfTheSelection)
{
    image("A.dng", "TIFF"); // a TIFF-structured RAW file
    image("A.jpg");
    touch(path("A.xmp"), "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>");
    touch(path("A.mov"));
    image("B.dng", "TIFF");
    image("B.jpg");
    const QByteArray sidecar = readBytes(path("A.xmp"));
    const QByteArray bRaw = readBytes(path("B.dng"));

    const auto result = endpoint.applyEXIFUpdates(
        {update("A"), update("B", cameraPatch("Processed"), MediaAssetSelection::kind(MediaAssetKind::processed))},
        std::nullopt);

    EXPECT_EQ(result.succeeded, (std::vector{ref("A"), ref("B")}));
    EXPECT_TRUE(result.failed.empty());
    EXPECT_EQ(make("A.dng"), "Vantrel");
    EXPECT_EQ(make("A.jpg"), "Vantrel");
    EXPECT_EQ(exifToolTags(path("A.jpg")).value("EXIF:Model").toString(), "Model 7");
    EXPECT_EQ(readBytes(path("A.xmp")), sidecar);
    EXPECT_EQ(make("B.jpg"), "Processed");
    EXPECT_EQ(readBytes(path("B.dng")), bRaw);
}

TEST_F(FilesystemEndpointEXIFTest, ACorrectedFileKeepsItsModeTagsAndLabel)
{
    image("A.jpg");
    if (!endpoint.capabilities().contains(MediaEndpointCapabilities::setFinderLabel))
        GTEST_SKIP() << "the file system refuses user extended attributes";
    writeFileTagNames(path("A.jpg"), {"Client", "Red"});
    QFile::setPermissions(path("A.jpg"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    const QFile::Permissions mode = QFile::permissions(path("A.jpg"));

    const auto result = endpoint.applyEXIFUpdates({update("A")}, std::nullopt);

    ASSERT_EQ(result.succeeded, std::vector{ref("A")});
    EXPECT_EQ(make("A.jpg"), "Vantrel");
    EXPECT_EQ(readFileTagNames(path("A.jpg")), (QStringList{"Client", "Red"}));
    EXPECT_EQ(QFile::permissions(path("A.jpg")), mode);
    EXPECT_TRUE(QDir(temp.path()).entryList(QDir::Hidden | QDir::Files).filter("original").isEmpty());
}

TEST_F(FilesystemEndpointEXIFTest, EachItemFailsOrSucceedsOnItsOwn)
{
    image("Locked.dng", "TIFF");
    image("Locked.jpg");
    touch(path("Video.mov"));
    image("Sidecar.jpg");
    touch(path("Sidecar.xmp"));
    image("Fine.jpg");
    setUserImmutable(path("Locked.jpg"), true);
    const QByteArray lockedRaw = readBytes(path("Locked.dng"));
    const QByteArray lockedJPEG = readBytes(path("Locked.jpg"));

    const auto noTarget = Reason::unsupportedOperation("No writable EXIF or XMP sidecar target was found");
    const EXIFUpdate foreign{
        {{"another-endpoint"}, fileURLText(path("Fine"))}, MediaAssetSelection::all(), cameraPatch("Foreign")};
    const auto result =
        endpoint.applyEXIFUpdates({update("Gone", EXIFPatch{}), update("Video"),
                                   update("Sidecar", cameraPatch("X"), MediaAssetSelection::kind(MediaAssetKind::xmp)),
                                   update("Locked"), foreign, update("Missing"), update("Fine")},
                                  std::nullopt);

    EXPECT_EQ(result.succeeded, (std::vector{ref("Gone"), ref("Fine")}));
    ASSERT_EQ(result.failed.size(), 5u);
    EXPECT_EQ(result.failed[0], (MediaEndpointOperationFailure{ref("Video"), noTarget}));
    EXPECT_EQ(result.failed[1], (MediaEndpointOperationFailure{ref("Sidecar"), noTarget}));
    EXPECT_EQ(result.failed[2], (MediaEndpointOperationFailure{ref("Locked"), Reason::permissionDenied()}));
    EXPECT_EQ(result.failed[3], (MediaEndpointOperationFailure{foreign.ref, Reason::wrongEndpoint()}));
    EXPECT_EQ(result.failed[4], (MediaEndpointOperationFailure{ref("Missing"), Reason::notFound()}));
    EXPECT_TRUE(result.warnings.empty() && result.outputs.empty() && result.cullableChanges.empty());
    EXPECT_EQ(readBytes(path("Locked.dng")), lockedRaw);
    EXPECT_EQ(readBytes(path("Locked.jpg")), lockedJPEG);
    EXPECT_EQ(make("Fine.jpg"), "Vantrel");
}

TEST_F(FilesystemEndpointEXIFTest, WithoutTheCapabilityEveryUpdateIsRefused)
{
    image("A.jpg");
    endpoint.setCapabilities(MediaEndpointCapabilities(4095 & ~256));
    const auto result = endpoint.applyEXIFUpdates({update("A"), update("B", EXIFPatch{})}, std::nullopt);
    EXPECT_EQ(result,
              MediaEndpointOperationResult::failingAll(
                  {ref("A"), ref("B")}, Reason::unsupportedOperation("Writing EXIF metadata is not supported")));
    EXPECT_EQ(make("A.jpg"), "");
}

TEST_F(FilesystemEndpointEXIFTest, ExifToolThatCannotRunOrFailsIsReported)
{
    image("A.jpg");
    const ExifToolRunner missing{std::nullopt, "/usr/bin/perl", std::chrono::seconds(30), std::nullopt};
    const auto unavailable = endpoint.applyEXIFUpdates({update("A", EXIFPatch{}), update("A")}, std::nullopt, missing);
    EXPECT_EQ(unavailable.succeeded, (std::vector{ref("A")}));
    ASSERT_EQ(unavailable.failed.size(), 1u);
    EXPECT_EQ(unavailable.failed[0].reason, Reason::unsupportedOperation("ExifTool is unavailable"));

    // The first target keeps its correction when the second fails. Targets
    // come in the folder's listing order: make the first one a good image.
    touch(path("B.jpg"));
    touch(path("B.jpeg"));
    const QStringList targets = endpoint.assetURLs(ref("B").rawValue, MediaAssetSelection::all());
    ASSERT_EQ(targets.size(), 2);
    makeImage(targets[0], "JPG");
    touch(targets[1], "not an image at all");
    const auto failed = endpoint.applyEXIFUpdates({update("B")}, std::nullopt);
    ASSERT_EQ(failed.failed.size(), 1u);
    EXPECT_EQ(failed.failed[0].reason.kind(), Reason::Kind::unknown);
    EXPECT_TRUE(failed.failed[0].reason.text().startsWith("ExifTool failed: "))
        << failed.failed[0].reason.text().toStdString();
    EXPECT_EQ(exifToolTags(targets[0]).value("EXIF:Make").toString(), "Vantrel");
}

TEST_F(FilesystemEndpointEXIFTest, AFailedItemWithdrawsTheMutationsRegistrations)
{
    image("A.jpg");
    image("B.jpg");
    image("C.jpg");
    touch(path("D.tif"), "not an image at all");
    const auto& tracker = FilesystemMutationEventTracker::shared();
    const auto succeeding = MediaEndpointMutationID::create();
    endpoint.applyEXIFUpdates({update("A")}, succeeding);
    EXPECT_EQ(tracker->consumeMutationIDs(path("A.jpg")), QSet{succeeding});

    const auto failing = MediaEndpointMutationID::create();
    const auto result = endpoint.applyEXIFUpdates({update("B"), update("C"), update("D")}, failing);
    EXPECT_EQ(result.succeeded, (std::vector{ref("B"), ref("C")}));
    ASSERT_EQ(result.failed.size(), 1u);
    for (const auto* name : {"B.jpg", "C.jpg", "D.tif"})
        EXPECT_TRUE(tracker->consumeMutationIDs(path(name)).isEmpty()) << name;
}
