#include "Kestrum/endpoint/CreateCullableRequest.h"
#include "Kestrum/endpoint/CreateCullableResult.h"
#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/endpoint/MediaEndpointOperationResult.h"
#include "Kestrum/endpoint/RenameRequest.h"
#include "Kestrum/filesystem/FilesystemAssetURLIndex.h"
#include "Kestrum/filesystem/FilesystemFileLock.h"
#include "Kestrum/model/FinderLabel.h"
#include "Kestrum/model/MediaAssetSelection.h"
#include "Kestrum/model/PathText.h"
#include "Kestrum/model/WorkflowExtensionCaseOption.h"
#include "Kestrum/xmp/XMPPayloadPatch.h"

#include "ImmutableFlag.h"
#include "WritingEndpointSupport.h"
#include "tests/support/RatingPatch.h"

#include <QDir>
#include <QHash>
#include <QSet>

#include <thread>

#include <gtest/gtest.h>

namespace kestrum {
namespace {

using vantrel::test::ratingPatch;

using test::WritingFilesystemEndpoint;
using Kind = MediaEndpointOperationFailureReason::Kind;
using Operation = CreateCullableSourceFileOperation;

// A card folder to create from and a library folder (the endpoint's root)
// to create into.
struct CreationFixture {
    QTemporaryDir dir;
    QString card = dir.path() + "/card";
    QString library = dir.path() + "/library";
    std::unique_ptr<WritingFilesystemEndpoint> endpoint;

    CreationFixture()
    {
        QDir().mkpath(card);
        QDir().mkpath(library);
        endpoint =
            std::make_unique<WritingFilesystemEndpoint>(FilesystemEndpoint::Roots{test::directRoot(library)}, false);
    }

    struct Options {
        QString id = "r1";
        Operation operation = Operation::copy;
        std::optional<QString> preferredBaseName;
        std::optional<QString> destination; // a raw value
        NameCollisionPolicy policy = NameCollisionPolicy::skip;
        XMPWritePolicy xmpPolicy = XMPWritePolicy::sidecarOnly;
        std::optional<XMPPayloadPatch> patch;
        std::optional<FinderLabel> label;
        bool concurrently = false;
        std::optional<std::vector<QUrl>> files;
        std::vector<CreateCullableProtectedSource> protectedSources;
    };
    CreateCullableRequest request(const QString& base, const Options& o) const
    {
        std::optional<MediaEndpointDestinationRef> destination;
        if (o.destination)
            destination = MediaEndpointDestinationRef{endpoint->id(), *o.destination};
        return CreateCullableRequest({o.id}, QUrl::fromLocalFile(card + "/" + base), o.files, o.operation,
                                     o.preferredBaseName, destination, {}, MediaAssetSelection::all(), o.policy,
                                     WorkflowExtensionCaseOption::preserve, o.xmpPolicy, o.patch, std::nullopt, o.label,
                                     o.concurrently, o.protectedSources);
    }
    CreateCullableResult create(const std::vector<CreateCullableRequest>& requests)
    {
        return endpoint->createCullables(requests, {});
    }
    QStringList libraryFiles(const QString& folder = {}) const
    {
        QStringList names =
            QDir(library + folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }
};

// The stem path of an item's raw value ("file:///…/Trip-1").
QString fileURLForRawValueForTest(const QString& rawValue)
{
    return localPathFromReferenceText(rawValue).value_or(QString());
}

TEST(FilesystemEndpointCreation, RequestsOfOneBatchSucceedOrFailOnTheirOwn)
{
    CreationFixture f;
    for (const char* name : {"A.CR3", "A.JPG", "C.JPG"})
        test::touch(f.card + "/" + name);
    CreationFixture::Options second;
    second.id = "r2";
    second.files = std::vector<QUrl>{QUrl::fromLocalFile(f.card + "/B.JPG")}; // does not exist
    CreationFixture::Options third;
    third.id = "r3";
    third.label = FinderLabel::blue;

    const auto result = f.create({f.request("A", {}), f.request("B", second), f.request("C", third)});

    ASSERT_EQ(result.created.size(), 2u);
    EXPECT_EQ(result.created[0].requestID.rawValue, "r1");
    EXPECT_EQ(result.created[1].requestID.rawValue, "r3");
    EXPECT_EQ(result.created[0].cullable.ref, f.endpoint->item(f.library + "/A"));
    ASSERT_EQ(result.failed.size(), 1u);
    EXPECT_EQ(result.failed[0].reason.kind(), Kind::notFound);
    EXPECT_EQ(f.libraryFiles(), (QStringList{"A.CR3", "A.JPG", "C.JPG"}));
    EXPECT_TRUE(QFile::exists(f.card + "/A.CR3")); // copied, not moved
    EXPECT_EQ(readFinderLabel(QUrl::fromLocalFile(f.library + "/C.JPG")), FinderLabel::blue);
    // Two copies and the item for A, one copy and the item for C.
    ASSERT_EQ(result.outputs.size(), 5u);
    EXPECT_EQ(result.outputs[2].kind(), MediaEndpointOperationOutput::Kind::createdCullable);
    EXPECT_TRUE(result.endpointChangeSignals.empty());
    // The index knows the created items.
    EXPECT_EQ(f.endpoint->assetURLIndex()->urls(fileURLText(f.library + "/A")),
              (QStringList{f.library + "/A.CR3", f.library + "/A.JPG"}));
}

TEST(FilesystemEndpointCreation, ConcurrentWritersOfOneNameEachGetTheirOwnAndLoseNothing)
{
    // Copies and moves from several cards, on endpoints of their own, and
    // renames of items already in the library, all asking for "Trip" in the
    // library at once.
    CreationFixture f;
    constexpr int creators = 6;
    constexpr int renamers = 2;
    for (int i = 0; i < creators; ++i) {
        for (const char* extension : {"CR3", "JPG", "xmp"})
            test::touch(QString("%1/%2/IMG.%3").arg(f.card).arg(i).arg(extension), QByteArray::number(i));
    }
    for (int i = 0; i < renamers; ++i) {
        for (const char* extension : {"CR3", "JPG"})
            test::touch(QString("%1/Old%2.%3").arg(f.library).arg(i).arg(extension), "old" + QByteArray::number(i));
    }

    std::vector<CreateCullableResult> created(creators);
    std::vector<MediaEndpointOperationResult> renamed(renamers);
    {
        std::vector<std::jthread> writers;
        for (int i = 0; i < creators; ++i) {
            writers.emplace_back([&, i] {
                WritingFilesystemEndpoint endpoint(FilesystemEndpoint::Roots{test::directRoot(f.library)}, false);
                CreationFixture::Options o;
                o.preferredBaseName = "Trip";
                o.policy = i % 3 == 0 ? NameCollisionPolicy::appendTimestamp : NameCollisionPolicy::appendNumber;
                o.operation = i % 2 == 0 ? Operation::copy : Operation::move;
                created[size_t(i)] = endpoint.createCullables({f.request(QString("%1/IMG").arg(i), o)}, {});
            });
        }
        for (int i = 0; i < renamers; ++i) {
            writers.emplace_back([&, i] {
                WritingFilesystemEndpoint endpoint(FilesystemEndpoint::Roots{test::directRoot(f.library)}, false);
                renamed[size_t(i)] =
                    endpoint.rename({{endpoint.item(QString("%1/Old%2").arg(f.library).arg(i)), "Trip",
                                      NameCollisionPolicy::appendNumber, WorkflowExtensionCaseOption::preserve}});
            });
        }
    }

    // Every writer succeeded under a name of its own, and each name holds
    // the files of exactly one writer.
    QSet<QString> names;
    QHash<QString, QByteArray> contentByName;
    for (int i = 0; i < creators; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(created[size_t(i)].created.size(), 1u);
        const QString stem = fileURLForRawValueForTest(created[size_t(i)].created[0].cullable.ref.rawValue);
        names.insert(stem);
        EXPECT_EQ(test::readAll(stem + ".CR3"), QByteArray::number(i));
        EXPECT_EQ(test::readAll(stem + ".JPG"), QByteArray::number(i));
        EXPECT_EQ(test::readAll(stem + ".xmp"), QByteArray::number(i));
        // A move empties its card folder; a copy leaves it as it was.
        EXPECT_EQ(QFile::exists(QString("%1/%2/IMG.CR3").arg(f.card).arg(i)), i % 2 == 0);
    }
    for (int i = 0; i < renamers; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(renamed[size_t(i)].succeeded.size(), 1u);
        ASSERT_EQ(renamed[size_t(i)].cullableChanges.size(), 1u);
        const QString stem =
            fileURLForRawValueForTest(renamed[size_t(i)].cullableChanges[0].updatedCullable.ref.rawValue);
        names.insert(stem);
        EXPECT_EQ(test::readAll(stem + ".CR3"), "old" + QByteArray::number(i));
        EXPECT_EQ(test::readAll(stem + ".JPG"), "old" + QByteArray::number(i));
    }
    EXPECT_EQ(names.size(), creators + renamers);
    EXPECT_EQ(f.libraryFiles().size(), 3 * creators + 2 * renamers) << f.libraryFiles().join(", ").toStdString();
}

TEST(FilesystemEndpointCreation, DestinationsAreResolvedInsideTheRoots)
{
    CreationFixture f;
    test::touch(f.card + "/A.JPG");
    using R = MediaEndpointOperationFailureReason;
    struct Case {
        const char* name;
        QString destination;
        std::optional<R> failure;
    };
    const Case cases[] = {
        {"a file: path creates missing folders", "file:" + f.library + "/2024/01", std::nullopt},
        {"a file URL", fileURLText(f.library + "/2024/02"), std::nullopt},
        {"a bare path is no file URL", f.library + "/2024/03", R::notFound()},
        {"outside the roots", "file:" + f.card, R::conflict("Destination is outside the configured filesystem roots")},
        {"climbing out of the roots", "file:" + f.library + "/../card",
         R::conflict("Destination is outside the configured filesystem roots")},
        {"a file in the way", "file:" + f.library + "/taken.txt",
         R::conflict("Destination is not a folder: taken.txt")},
    };
    test::touch(f.library + "/taken.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CreationFixture::Options o;
        o.destination = c.destination;
        CreationFixture::Options again = o;
        again.id = "again";
        again.policy = NameCollisionPolicy::appendNumber;
        const auto result = f.create({f.request("A", o), f.request("A", again)});
        if (c.failure) {
            ASSERT_EQ(result.failed.size(), 2u);
            EXPECT_EQ(result.failed[0].reason, *c.failure);
            EXPECT_TRUE(result.endpointChangeSignals.empty());
        } else {
            EXPECT_EQ(result.created.size(), 2u);
            EXPECT_EQ(result.endpointChangeSignals,
                      std::vector<MediaEndpointChangeSignal>{MediaEndpointChangeSignal::containersMayHaveChanged()});
        }
    }

    WritingFilesystemEndpoint twoRoots({test::directRoot(f.library), test::directRoot(f.card)}, false);
    const auto refused = twoRoots.createCullables({f.request("A", {})}, {});
    ASSERT_EQ(refused.failed.size(), 1u);
    EXPECT_EQ(refused.failed[0].reason, MediaEndpointOperationFailureReason::conflict(
                                            "A single filesystem root is required when no destination is provided"));
}

TEST(FilesystemEndpointCreation, CollisionPoliciesCountStraySidecarsAsTaken)
{
    struct Case {
        const char* name;
        QStringList existing;
        NameCollisionPolicy policy;
        QStringList expected; // library afterwards
        std::optional<MediaEndpointOperationWarningReason> warning;
    };
    using W = MediaEndpointOperationWarningReason;
    const Case cases[] = {
        {"skip past a taken file",
         {"IMG.CR3"},
         NameCollisionPolicy::skip,
         {"IMG.CR3"},
         W::destinationAlreadyExists("IMG.CR3")},
        {"skip past a stray sidecar",
         {"IMG.xmp"},
         NameCollisionPolicy::skip,
         {"IMG.xmp"},
         W::destinationAlreadyExists("IMG.xmp")},
        {"numbered past two",
         {"IMG.CR3", "IMG-1.CR3.xmp"},
         NameCollisionPolicy::appendNumber,
         {"IMG-1.CR3.xmp", "IMG-2.CR3", "IMG.CR3"},
         W::adjustedNameForCollision("IMG", "IMG-2")},
        {"overwrite replaces the file and the stray sidecar",
         {"IMG.CR3", "IMG.CR3.xmp"},
         NameCollisionPolicy::overwrite,
         {"IMG.CR3"},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CreationFixture f;
        test::touch(f.card + "/IMG.CR3", "new");
        for (const QString& name : c.existing)
            test::touch(f.library + "/" + name, "old");
        CreationFixture::Options o;
        o.policy = c.policy;

        const auto result = f.create({f.request("IMG", o)});

        EXPECT_TRUE(result.failed.empty());
        EXPECT_EQ(f.libraryFiles(), c.expected);
        ASSERT_EQ(result.warnings.size(), c.warning ? 1u : 0u);
        if (c.warning) {
            EXPECT_EQ(result.warnings[0].reason, *c.warning);
        }
    }
}

TEST(FilesystemEndpointCreation, AFailingTransferUndoesTheItemAndRestoresReplacedFiles)
{
    CreationFixture f;
    test::touch(f.card + "/IMG.CR3", "new raw");
    test::touch(f.card + "/IMG.JPG", "new jpeg");
    test::touch(f.library + "/IMG.CR3", "old raw");
    test::touch(f.library + "/IMG.JPG", "old jpeg");
    vantrel::test::ImmutableFlag stuck(f.card + "/IMG.JPG"); // cannot be moved away
    REQUIRE_IMMUTABLE_FLAG(stuck);
    CreationFixture::Options o;
    o.operation = Operation::move;
    o.policy = NameCollisionPolicy::overwrite;

    const auto result = f.create({f.request("IMG", o)});

    ASSERT_EQ(result.failed.size(), 1u);
    EXPECT_EQ(result.failed[0].reason.kind(), Kind::permissionDenied);
    EXPECT_TRUE(result.outputs.empty());
    EXPECT_EQ(test::readAll(f.card + "/IMG.CR3"), "new raw");
    EXPECT_EQ(test::readAll(f.library + "/IMG.CR3"), "old raw");
    EXPECT_EQ(test::readAll(f.library + "/IMG.JPG"), "old jpeg");
    EXPECT_EQ(f.libraryFiles(), (QStringList{"IMG.CR3", "IMG.JPG"}));
}

TEST(FilesystemEndpointCreation, AnOverwriteThatCannotMoveAFileAsideTouchesNothing)
{
    CreationFixture f;
    for (const char* name : {"IMG.CR3", "IMG.JPG", "IMG.xmp"}) {
        test::touch(f.card + "/" + name, "new " + QByteArray(name));
        test::touch(f.library + "/" + QString(name).replace("IMG", "Trip"), "old " + QByteArray(name));
    }
    vantrel::test::ImmutableFlag stuck(f.library + "/Trip.xmp");
    REQUIRE_IMMUTABLE_FLAG(stuck);
    for (const Operation operation : {Operation::copy, Operation::move}) {
        SCOPED_TRACE(operation == Operation::copy ? "copy" : "move");
        CreationFixture::Options o;
        o.operation = operation;
        o.policy = NameCollisionPolicy::overwrite;
        o.preferredBaseName = "Trip";

        const auto result = f.create({f.request("IMG", o)});

        ASSERT_EQ(result.failed.size(), 1u);
        EXPECT_EQ(result.failed[0].reason.kind(), Kind::permissionDenied);
        EXPECT_EQ(f.libraryFiles(), (QStringList{"Trip.CR3", "Trip.JPG", "Trip.xmp"}));
        for (const char* name : {"IMG.CR3", "IMG.JPG", "IMG.xmp"}) {
            EXPECT_EQ(test::readAll(f.card + "/" + name), "new " + QByteArray(name)) << name;
            EXPECT_EQ(test::readAll(f.library + "/" + QString(name).replace("IMG", "Trip")), "old " + QByteArray(name))
                << name;
        }
    }
}

TEST(FilesystemEndpointCreation, ConcurrentTransfersAreAllAttemptedAndTheLowestFailureReported)
{
    CreationFixture f;
    for (const char* name : {"IMG.CR3", "IMG.JPG", "IMG.MOV", "IMG.PNG"})
        test::touch(f.card + "/" + name);
    const QStringList order{"IMG.CR3", "IMG.JPG", "IMG.MOV", "IMG.PNG"};
    vantrel::test::ImmutableFlag first(f.card + "/IMG.JPG");
    vantrel::test::ImmutableFlag second(f.card + "/IMG.PNG");
    REQUIRE_IMMUTABLE_FLAG(first);
    CreationFixture::Options o;
    o.operation = Operation::move;
    o.concurrently = true;
    std::vector<QUrl> files;
    for (const QString& name : order)
        files.push_back(QUrl::fromLocalFile(f.card + "/" + name));
    o.files = files;

    const auto result = f.create({f.request("IMG", o)});

    ASSERT_EQ(result.failed.size(), 1u);
    EXPECT_EQ(result.failed[0].reason.kind(), Kind::permissionDenied);
    EXPECT_TRUE(f.libraryFiles().isEmpty());
    for (const QString& name : order)
        EXPECT_TRUE(QFile::exists(f.card + "/" + name)) << name.toStdString();
}

TEST(FilesystemEndpointCreation, AMovedSidecarIsEmbeddedIntoTheMovedJPEG)
{
    CreationFixture f;
    test::touch(f.card + "/IMG.CR3");
    test::writeJPEG(f.card + "/IMG.JPG");
    test::writeSidecar(f.card + "/IMG.xmp", "<xmp:Rating>4</xmp:Rating>");
    CreationFixture::Options o;
    o.operation = Operation::move;
    o.xmpPolicy = XMPWritePolicy::embeddedJPEG;
    o.preferredBaseName = "Trip";

    const auto result = f.create({f.request("IMG", o)});

    ASSERT_EQ(result.created.size(), 1u);
    EXPECT_EQ(f.libraryFiles(), (QStringList{"Trip.CR3", "Trip.JPG", "Trip.xmp"}));
    EXPECT_EQ(test::exiftoolTag(f.library + "/Trip.JPG", "XMP:Rating"), "4");
    EXPECT_TRUE(QDir(f.card).entryList(QDir::Files).isEmpty());
}

TEST(FilesystemEndpointCreation, AFailedEmbeddingPutsEveryMovedFileBackOnTheCard)
{
    struct Case {
        const char* name;
        QByteArray jpeg; // empty: a real JPEG
        QByteArray sidecar;
        QString text;
    } const cases[] = {
        {"a sidecar that is no XMP", {}, "not XMP at all", "Could not read XMP sidecar"},
        {"a JPEG that is no JPEG", "not a JPEG", {}, "Could not embed XMP sidecar into Trip.JPG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CreationFixture f;
        test::touch(f.card + "/IMG.CR3", "raw");
        if (c.jpeg.isEmpty())
            test::writeJPEG(f.card + "/IMG.JPG");
        else
            test::touch(f.card + "/IMG.JPG", c.jpeg);
        if (c.sidecar.isEmpty())
            test::writeSidecar(f.card + "/IMG.xmp", "<xmp:Rating>4</xmp:Rating>");
        else
            test::touch(f.card + "/IMG.xmp", c.sidecar);
        QHash<QString, QByteArray> before;
        for (const QString& name : QDir(f.card).entryList(QDir::Files))
            before.insert(name, test::readAll(f.card + "/" + name));
        CreationFixture::Options o;
        o.operation = Operation::move;
        o.xmpPolicy = XMPWritePolicy::embeddedJPEG;
        o.preferredBaseName = "Trip";

        const auto result = f.create({f.request("IMG", o)});

        ASSERT_EQ(result.failed.size(), 1u);
        EXPECT_EQ(result.failed[0].reason.text(), c.text);
        EXPECT_TRUE(result.created.empty() && result.outputs.empty());
        EXPECT_TRUE(f.libraryFiles().isEmpty()) << f.libraryFiles().join(", ").toStdString();
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            EXPECT_EQ(test::readAll(f.card + "/" + it.key()), it.value()) << it.key().toStdString();
    }
}

TEST(FilesystemEndpointCreation, MetadataIsWrittenAndANewSidecarIsRemovedWhenTheRequestFails)
{
    CreationFixture f;
    test::touch(f.card + "/IMG.CR3");
    test::touch(f.card + "/BAD.CR3");
    test::touch(f.card + "/BAD.JPG", "not a JPEG"); // takes no embedded XMP
    CreationFixture::Options o;
    o.patch = ratingPatch(3);
    o.xmpPolicy = XMPWritePolicy::embeddedJPEG;
    CreationFixture::Options bad = o;
    bad.id = "bad";

    const auto result = f.create({f.request("IMG", o), f.request("BAD", bad)});

    ASSERT_EQ(result.created.size(), 1u);
    EXPECT_EQ(test::exiftoolTag(f.library + "/IMG.xmp", "XMP:Rating"), "3");
    EXPECT_EQ(result.created[0].cullable.assets.size(), 2u);
    ASSERT_EQ(result.failed.size(), 1u);
    EXPECT_EQ(f.libraryFiles(), (QStringList{"IMG.CR3", "IMG.xmp"}));
}

TEST(FilesystemEndpointCreation, ProtectedSourcesAreNeverOverwritten)
{
    CreationFixture f;
    test::touch(f.card + "/IMG.CR3");
    test::touch(f.library + "/IMG.CR3", "original");
    CreationFixture::Options o;
    o.policy = NameCollisionPolicy::overwrite;
    o.protectedSources = {{f.endpoint->item(f.library + "/IMG"), MediaAssetSelection::kind(MediaAssetKind::raw)}};

    const auto result = f.create({f.request("IMG", o)});

    ASSERT_EQ(result.failed.size(), 1u);
    EXPECT_EQ(result.failed[0].reason, MediaEndpointOperationFailureReason::conflict(
                                           "Workflow destination would overwrite its source asset: IMG.CR3"));
    EXPECT_EQ(test::readAll(f.library + "/IMG.CR3"), "original");
}

TEST(FilesystemEndpointCreation, StagedCreationMovesWhatTheProducerWroteAndRemovesTheStaging)
{
    CreationFixture f;
    CreationFixture::Options o;
    o.preferredBaseName = "Extracted";
    o.destination = "file:" + f.library + "/new";
    const auto request = f.request("ignored", o);

    const auto created = f.endpoint->createCullableStaged(request, [](const QString& base) {
        test::writeJPEG(base + ".jpg");
        test::touch(QFileInfo(base).path() + "/leftover.txt");
    });
    EXPECT_EQ(created.created.size(), 1u);
    EXPECT_EQ(f.libraryFiles("/new"), QStringList{"Extracted.jpg"});
    EXPECT_EQ(created.endpointChangeSignals.size(), 1u);

    const auto nothing = f.endpoint->createCullableStaged(request, [](const QString&) {});
    ASSERT_EQ(nothing.failed.size(), 1u);
    EXPECT_EQ(nothing.failed[0].reason.kind(), Kind::notFound);

    const auto thrown = f.endpoint->createCullableStaged(
        request, [](const QString&) { throw std::system_error(ENOSPC, std::generic_category()); });
    ASSERT_EQ(thrown.failed.size(), 1u);
    EXPECT_EQ(thrown.failed[0].reason.kind(), Kind::insufficientStorage);
    EXPECT_EQ(f.libraryFiles("/new"), QStringList{"Extracted.jpg"}); // no staging folder is left

    // A producer that fails in a folder made for it still tells that the
    // folder tree changed.
    CreationFixture::Options fresh = o;
    fresh.destination = "file:" + f.library + "/fresh";
    const auto failedInNewFolder = f.endpoint->createCullableStaged(
        f.request("ignored", fresh), [](const QString&) { throw std::runtime_error("producer failed"); });
    ASSERT_EQ(failedInNewFolder.failed.size(), 1u);
    EXPECT_TRUE(failedInNewFolder.created.empty());
    EXPECT_EQ(failedInNewFolder.endpointChangeSignals,
              std::vector<MediaEndpointChangeSignal>{MediaEndpointChangeSignal::containersMayHaveChanged()});
    EXPECT_TRUE(f.libraryFiles("/fresh").isEmpty());
}

} // namespace
} // namespace kestrum
