#include "Kestrum/filesystem/FilesystemItemCreation.h"

#include "Kestrum/endpoint/CreateCullableRequest.h"
#include "Kestrum/endpoint/CreateCullableResult.h"
#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/filesystem/FilesystemBackupPlan.h"
#include "Kestrum/model/NameReservationTable.h"
#include "Kestrum/model/PathText.h"
#include "Kestrum/model/XMPWriteTarget.h"
#include "Kestrum/xmp/XMPPayloadPatch.h"

#include "FilesystemTestSupport.h"
#include "tests/support/TestEndpoint.h"

#include <QDir>
#include <QDirIterator>
#include <QMap>

#include <gtest/gtest.h>

#include <stdexcept>

namespace kestrum {
namespace {

using vantrel::test::testEndpoint;

using Operation = CreateCullableSourceFileOperation;
using Kind = MediaEndpointOperationFailureReason::Kind;

// Every file under `folder` (hidden ones too) with its bytes, by relative path.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), test::readAll(path));
    }
    return files;
}

// A card to create from and a library (the only root) to create into, with
// an XMP writer that the test scripts: it writes the sidecar it is asked for
// and then fails when `xmpWriteFails` is set.
struct ItemCreationFixture {
    QTemporaryDir dir;
    QString card = dir.path() + "/card";
    QString library = dir.path() + "/library";
    std::shared_ptr<FilesystemNameReservationCoordinator> reservations =
        std::make_shared<FilesystemNameReservationCoordinator>(std::make_shared<NameReservationTable>());
    bool xmpWriteFails = false;

    ItemCreationFixture()
    {
        QDir().mkpath(card);
        QDir().mkpath(library);
    }

    FilesystemItemCreation::Services services()
    {
        return {testEndpoint,
                {library},
                reservations,
                [](const QStringList&, const QString& defaultSidecar, const XMPWritePolicy&) {
                    return std::vector<XMPWriteTarget>{{defaultSidecar, XMPWritePlacement::sidecar}};
                },
                [](const std::vector<XMPWriteTarget>&) { return true; },
                [this](const XMPPayloadPatch&, const XMPWriteTarget& target) {
                    test::touch(target.path, "<x:xmpmeta/>");
                    if (xmpWriteFails)
                        throw std::runtime_error("the disk is full");
                },
                [](const QString& baseName, const QStringList& paths) {
                    Cullable cullable;
                    cullable.ref = CullableRef{testEndpoint, fileURLText(parentPath(paths.first()) + u'/' + baseName)};
                    cullable.baseName = baseName;
                    return cullable;
                }};
    }

    CreateCullableRequest request(Operation operation, NameCollisionPolicy policy, bool concurrently) const
    {
        XMPPayloadPatch patch;
        patch.workflow.rating = PatchValue<std::int64_t>::set(4);
        return CreateCullableRequest({"r1"}, QUrl::fromLocalFile(card + "/IMG_0001"), std::nullopt, operation,
                                     std::nullopt, std::nullopt, {}, MediaAssetSelection::all(), policy,
                                     WorkflowExtensionCaseOption::preserve, XMPWritePolicy::sidecarOnly, patch,
                                     std::nullopt, std::nullopt, concurrently, {});
    }
};

TEST(FilesystemItemCreation, AFailedMetadataWriteLeavesSourceAndDestinationAsTheyWere)
{
    struct Case {
        const char* name;
        Operation operation;
        NameCollisionPolicy policy;
        bool concurrently;
    };
    const Case cases[] = {
        {"copy", Operation::copy, NameCollisionPolicy::appendNumber, false},
        {"move", Operation::move, NameCollisionPolicy::appendNumber, false},
        {"concurrent move", Operation::move, NameCollisionPolicy::appendNumber, true},
        {"copy over existing files", Operation::copy, NameCollisionPolicy::overwrite, false},
        {"concurrent move over existing files", Operation::move, NameCollisionPolicy::overwrite, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemCreationFixture f;
        test::touch(f.card + "/IMG_0001.CR3", "raw");
        test::touch(f.card + "/IMG_0001.JPG", "jpeg");
        test::touch(f.library + "/IMG_0001.CR3", "older raw");
        test::touch(f.library + "/IMG_0001.xmp", "older sidecar");
        test::touch(f.library + "/other.JPG", "unrelated");
        const QMap<QString, QByteArray> cardBefore = snapshot(f.card);
        const QMap<QString, QByteArray> libraryBefore = snapshot(f.library);
        f.xmpWriteFails = true;

        const CreateCullableRequest request = f.request(c.operation, c.policy, c.concurrently);
        CreateCullableResult result;
        FilesystemItemCreation(request, f.services()).run(result);

        ASSERT_EQ(result.failed.size(), 1u);
        EXPECT_EQ(result.failed[0].reason.kind(), Kind::unknown);
        EXPECT_TRUE(result.created.empty());
        EXPECT_TRUE(result.outputs.empty());
        EXPECT_EQ(snapshot(f.card), cardBefore);
        // The replaced files are back and no backup folder is left.
        EXPECT_EQ(snapshot(f.library), libraryBefore);
        EXPECT_EQ(QDir(f.library).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
    }
}

TEST(FilesystemItemCreation, ASettledOverwriteDeletesTheReplacedFilesAndItsBackups)
{
    ItemCreationFixture f;
    test::touch(f.card + "/IMG_0001.JPG", "jpeg");
    test::touch(f.library + "/IMG_0001.JPG", "older jpeg");
    test::touch(f.library + "/IMG_0001.xmp", "older sidecar");

    const CreateCullableRequest request = f.request(Operation::copy, NameCollisionPolicy::overwrite, false);
    CreateCullableResult result;
    FilesystemItemCreation(request, f.services()).run(result);

    ASSERT_EQ(result.created.size(), 1u);
    EXPECT_TRUE(result.failed.empty());
    const QMap<QString, QByteArray> expected{{"IMG_0001.JPG", "jpeg"}, {"IMG_0001.xmp", "<x:xmpmeta/>"}};
    EXPECT_EQ(snapshot(f.library), expected);
    EXPECT_EQ(QDir(f.library).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
}

TEST(FilesystemItemCreation, HoldsItsNameUntilItEnds)
{
    ItemCreationFixture f;
    test::touch(f.card + "/IMG_0001.JPG", "jpeg");
    const FilesystemReservationName name{f.library, "IMG_0001"};
    const CreateCullableRequest request = f.request(Operation::copy, NameCollisionPolicy::skip, false);
    CreateCullableResult result;
    {
        FilesystemItemCreation creation(request, f.services());
        creation.run(result);
        EXPECT_TRUE(f.reservations->isReserved(name));
    }
    EXPECT_FALSE(f.reservations->isReserved(name));
    EXPECT_EQ(result.created.size(), 1u);
}

} // namespace
} // namespace kestrum
