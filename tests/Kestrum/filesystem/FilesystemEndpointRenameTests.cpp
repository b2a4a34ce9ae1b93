#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/endpoint/RenameRequest.h"
#include "Kestrum/filesystem/FilesystemFileLock.h"
#include "Kestrum/model/WorkflowExtensionCaseOption.h"

#include "ImmutableFlag.h"
#include "WritingEndpointSupport.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace kestrum {
namespace {

using test::WritingFilesystemEndpoint;
using WarningKind = MediaEndpointOperationWarningReason::Kind;

struct RenameFixture {
    QTemporaryDir dir;
    WritingFilesystemEndpoint endpoint{{test::directRoot(dir.path())}, false};

    QString path(const QString& name) const { return dir.path() + "/" + name; }
    CullableRef item(const QString& base) const { return endpoint.item(path(base)); }
    RenameRequest request(const QString& from, const QString& to, NameCollisionPolicy policy,
                          WorkflowExtensionCaseOption extensionCase = WorkflowExtensionCaseOption::preserve) const
    {
        return {item(from), to, policy, extensionCase};
    }
    QStringList files() const
    {
        QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }
};

TEST(FilesystemEndpointRename, RenamesEveryFileOfTheItemKeepingWhatFollowsTheStem)
{
    RenameFixture f;
    for (const char* name : {"IMG_0001.CR3", "IMG_0001.JPG", "IMG_0001.CR3.xmp", "IMG_0002.JPG"})
        test::touch(f.path(name));

    const auto result = f.endpoint.rename(
        {f.request("IMG_0001", "Wedding", NameCollisionPolicy::skip, WorkflowExtensionCaseOption::lowercase)});

    EXPECT_EQ(result.succeeded, std::vector<CullableRef>{f.item("IMG_0001")});
    EXPECT_EQ(f.files(), (QStringList{"IMG_0002.JPG", "Wedding.cr3", "Wedding.cr3.xmp", "Wedding.jpg"}));
    EXPECT_EQ(result.outputs.size(), 3u);
    ASSERT_EQ(result.cullableChanges.size(), 1u);
    EXPECT_EQ(result.cullableChanges[0].originalRef, f.item("IMG_0001"));
    EXPECT_EQ(result.cullableChanges[0].updatedCullable.ref, f.item("Wedding"));
    EXPECT_EQ(result.cullableChanges[0].updatedCullable.assets.size(), 3u);
    QStringList renamedPairs;
    for (const MediaEndpointOperationOutput& output : result.outputs) {
        const auto* renamed = std::get_if<MediaEndpointOperationOutput::RenamedAsset>(&output.value);
        ASSERT_NE(renamed, nullptr);
        renamedPairs.append(renamed->source.displayName.value_or("?") + " > " +
                            renamed->destination.displayName.value_or("?"));
    }
    renamedPairs.sort();
    EXPECT_EQ(renamedPairs, (QStringList{"IMG_0001.CR3 > Wedding.cr3", "IMG_0001.CR3.xmp > Wedding.cr3.xmp",
                                         "IMG_0001.JPG > Wedding.jpg"}));
}

TEST(FilesystemEndpointRename, RenamingToTheCurrentNameMovesNothing)
{
    RenameFixture f;
    test::touch(f.path("IMG.JPG"));
    const auto result = f.endpoint.rename({f.request("IMG", "IMG", NameCollisionPolicy::skip)});
    EXPECT_EQ(result.succeeded.size(), 1u);
    EXPECT_TRUE(result.outputs.empty());
    EXPECT_EQ(result.cullableChanges.size(), 1u);
    EXPECT_EQ(f.files(), QStringList{"IMG.JPG"});
}

TEST(FilesystemEndpointRename, CollisionPolicies)
{
    struct Case {
        const char* name;
        QStringList taken;
        NameCollisionPolicy policy;
        QString expectedPattern; // the RAW file's new name
        std::optional<WarningKind> warning;
    } const cases[] = {
        {"free name", {}, NameCollisionPolicy::appendNumber, "Wedding\\.CR3", std::nullopt},
        {"numbered past a file",
         {"Wedding.CR3"},
         NameCollisionPolicy::appendNumber,
         "Wedding-1\\.CR3",
         WarningKind::adjustedNameForCollision},
        {"numbered past two",
         {"Wedding.JPG", "Wedding-1.CR3"},
         NameCollisionPolicy::appendNumber,
         "Wedding-2\\.CR3",
         WarningKind::adjustedNameForCollision},
        {"timestamped",
         {"Wedding.CR3"},
         NameCollisionPolicy::appendTimestamp,
         "Wedding-\\d{8}T\\d{6}Z\\.CR3",
         WarningKind::adjustedNameForCollision},
        {"skipped", {"Wedding.JPG"}, NameCollisionPolicy::skip, "IMG\\.CR3", WarningKind::skippedCollision},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenameFixture f;
        test::touch(f.path("IMG.CR3"));
        test::touch(f.path("IMG.JPG"));
        for (const QString& name : c.taken)
            test::touch(f.path(name), "taken");

        const auto result = f.endpoint.rename({f.request("IMG", "Wedding", c.policy)});

        const QRegularExpression pattern(QRegularExpression::anchoredPattern(c.expectedPattern));
        EXPECT_EQ(f.files().filter(pattern).size(), 1) << f.files().join(", ").toStdString();
        ASSERT_EQ(result.warnings.size(), c.warning ? 1u : 0u);
        if (c.warning) {
            EXPECT_EQ(result.warnings[0].reason.kind(), *c.warning);
        }
        for (const QString& name : c.taken)
            EXPECT_EQ(test::readAll(f.path(name)), "taken") << name.toStdString();
    }
}

TEST(FilesystemEndpointRename, ASkippedItemIsNamedInTheWarningAndUntouched)
{
    RenameFixture f;
    test::touch(f.path("IMG.CR3"));
    test::touch(f.path("IMG.JPG"));
    test::touch(f.path("Wedding.JPG"), "taken");
    const auto result = f.endpoint.rename({f.request("IMG", "Wedding", NameCollisionPolicy::skip)});
    EXPECT_TRUE(result.succeeded.empty() && result.failed.empty());
    ASSERT_EQ(result.warnings.size(), 1u);
    EXPECT_EQ(result.warnings[0].reason.text(), "Destination already exists: Wedding.JPG");
    EXPECT_EQ(f.files(), (QStringList{"IMG.CR3", "IMG.JPG", "Wedding.JPG"}));
}

TEST(FilesystemEndpointRename, TwoItemsRenamedAlikeInOneRequestGetDistinctNames)
{
    RenameFixture f;
    test::touch(f.path("A.CR3"));
    test::touch(f.path("B.CR3"));
    const auto result = f.endpoint.rename({f.request("A", "X", NameCollisionPolicy::appendNumber),
                                           f.request("B", "X", NameCollisionPolicy::appendNumber)});
    EXPECT_EQ(result.succeeded.size(), 2u);
    EXPECT_EQ(f.files(), (QStringList{"X-1.CR3", "X.CR3"}));
}

TEST(FilesystemEndpointRename, OverwriteReplacesAndLeavesNoBackups)
{
    RenameFixture f;
    test::touch(f.path("IMG.CR3"), "new raw");
    test::touch(f.path("Wedding.CR3"), "old raw");
    const auto result = f.endpoint.rename({f.request("IMG", "Wedding", NameCollisionPolicy::overwrite)});
    EXPECT_EQ(result.succeeded.size(), 1u);
    EXPECT_EQ(f.files(), QStringList{"Wedding.CR3"});
    EXPECT_EQ(test::readAll(f.path("Wedding.CR3")), "new raw");
}

TEST(FilesystemEndpointRename, AFailingMoveRollsTheItemAndTheReplacedFilesBack)
{
    RenameFixture f;
    test::touch(f.path("IMG.CR3"), "new raw");
    test::touch(f.path("IMG.JPG"), "new jpeg");
    test::touch(f.path("Wedding.CR3"), "old raw");
    test::touch(f.path("Wedding.JPG"), "old jpeg");
    setUserImmutable(f.path("IMG.CR3"), true);
    vantrel::test::ImmutableFlag stuck(f.path("IMG.JPG"));
    REQUIRE_IMMUTABLE_FLAG(stuck);

    const auto result = f.endpoint.rename({f.request("IMG", "Wedding", NameCollisionPolicy::overwrite)});

    ASSERT_EQ(result.failed.size(), 1u);
    EXPECT_EQ(result.failed[0].reason.kind(), MediaEndpointOperationFailureReason::Kind::permissionDenied);
    EXPECT_TRUE(result.outputs.empty() && result.cullableChanges.empty());
    EXPECT_EQ(f.files(), (QStringList{"IMG.CR3", "IMG.JPG", "Wedding.CR3", "Wedding.JPG"}));
    EXPECT_EQ(test::readAll(f.path("IMG.CR3")), "new raw");
    EXPECT_EQ(test::readAll(f.path("Wedding.CR3")), "old raw");
    EXPECT_EQ(test::readAll(f.path("Wedding.JPG")), "old jpeg");
    EXPECT_EQ(readUserImmutable(f.path("IMG.CR3")), true);
}

TEST(FilesystemEndpointRename, OverwriteNeverReplacesAnotherFileOfTheSameItem)
{
    // IMG.CR3 and IMG.cr3 are two files of one item; lowercasing the
    // extensions would put the first over the second.
    RenameFixture f;
    test::touch(f.path("IMG.CR3"), "upper");
    test::touch(f.path("IMG.cr3"), "lower");

    const auto result = f.endpoint.rename(
        {f.request("IMG", "IMG", NameCollisionPolicy::overwrite, WorkflowExtensionCaseOption::lowercase)});

    EXPECT_EQ(result.failed.size(), 1u);
    EXPECT_TRUE(result.succeeded.empty());
    EXPECT_EQ(f.files(), (QStringList{"IMG.CR3", "IMG.cr3"}));
    EXPECT_EQ(test::readAll(f.path("IMG.CR3")), "upper");
    EXPECT_EQ(test::readAll(f.path("IMG.cr3")), "lower");
}

TEST(FilesystemEndpointRename, LocksFollowTheMediaFilesAndSidecarsEndUnlocked)
{
    RenameFixture f;
    test::touch(f.path("IMG.CR3"));
    test::touch(f.path("IMG.xmp"));
    setUserImmutable(f.path("IMG.CR3"), true);
    setUserImmutable(f.path("IMG.xmp"), true);

    EXPECT_EQ(f.endpoint.rename({f.request("IMG", "Wedding", NameCollisionPolicy::skip)}).succeeded.size(), 1u);
    EXPECT_EQ(readUserImmutable(f.path("Wedding.CR3")), true);
    EXPECT_EQ(readUserImmutable(f.path("Wedding.xmp")), false);
}

} // namespace
} // namespace kestrum
