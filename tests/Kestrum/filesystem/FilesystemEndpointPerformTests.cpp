#include "Kestrum/endpoint/MetadataUpdate.h"
#include "Kestrum/endpoint/RenameRequest.h"
#include "Kestrum/filesystem/FilesystemMutationEventTracker.h"
#include "Kestrum/model/FinderLabel.h"
#include "Kestrum/model/MediaAssetSelection.h"
#include "Kestrum/model/WorkflowExtensionCaseOption.h"
#include "Kestrum/xmp/XMPPayloadPatch.h"

#include "WritingEndpointSupport.h"

#include <QDir>

#include <gtest/gtest.h>

namespace kestrum {
namespace {

using test::WritingFilesystemEndpoint;

TEST(FilesystemEndpointPerform, RefusedCasesFailEveryRefAndTouchNothing)
{
    QTemporaryDir dir;
    test::touch(dir.path() + "/IMG.CR3");
    WritingFilesystemEndpoint endpoint({test::directRoot(dir.path())}, false);
    const std::vector<CullableRef> refs{endpoint.item(dir.path() + "/IMG"), endpoint.item(dir.path() + "/IMG")};
    const MediaEndpointContainerRef album = folderContainerRef(endpoint.id(), dir.path());
    endpoint.setCapabilities(endpoint.capabilities().subtracting(
        MediaEndpointCapabilities::setFinderLabel | MediaEndpointCapabilities::setUserImmutable |
        MediaEndpointCapabilities::trash | MediaEndpointCapabilities::permanentlyDelete |
        MediaEndpointCapabilities::rename | MediaEndpointCapabilities::writeXMPSidecar |
        MediaEndpointCapabilities::writeEmbeddedXMP));
    XMPPayloadPatch patch;
    patch.workflow.rating = PatchValue<std::int64_t>::set(5);
    std::vector<RenameRequest> renames;
    std::vector<MetadataUpdate> updates;
    for (const CullableRef& ref : refs) {
        renames.push_back({ref, "Wedding", NameCollisionPolicy::overwrite, WorkflowExtensionCaseOption::preserve});
        updates.push_back({ref, patch, XMPWritePolicy::sidecarOnly, std::nullopt});
    }

    struct Case {
        const char* name;
        MediaEndpointOperation operation;
        QString text;
    } const cases[] = {
        {"add to container", MediaEndpointOperation::addToContainer(refs, album, MediaAssetSelection::all()),
         "Container membership operations are not supported"},
        {"remove from container", MediaEndpointOperation::removeFromContainer(refs, album, MediaAssetSelection::all()),
         "Container membership operations are not supported"},
        {"Finder label", MediaEndpointOperation::setFinderLabel(refs, FinderLabel::red, MediaAssetSelection::all()),
         "Finder labels are not supported"},
        {"lock", MediaEndpointOperation::setUserImmutable(refs, true, MediaAssetSelection::all()),
         "File locking is not supported"},
        {"Trash", MediaEndpointOperation::trash(refs, MediaAssetSelection::all()), "Trash is not supported"},
        {"deletion", MediaEndpointOperation::permenentlyDelete(refs, MediaAssetSelection::all()),
         "Delete is not supported"},
        {"rename", MediaEndpointOperation::rename(renames), "Rename is not supported"},
        {"metadata", MediaEndpointOperation::updateMetadata(updates), "Updating XMP metadata is not supported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = endpoint.perform(c.operation, MediaEndpointMutationID::create(), {});
        EXPECT_EQ(result, MediaEndpointOperationResult::failingAll(
                              refs, MediaEndpointOperationFailureReason::unsupportedOperation(c.text)));
    }
    EXPECT_EQ(readFinderLabel(QUrl::fromLocalFile(dir.path() + "/IMG.CR3")), FinderLabel::none);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"IMG.CR3"});
}

TEST(FilesystemEndpointPerform, TakesRootAccessOnceEvenForNoRefs)
{
    QTemporaryDir dir;
    const auto access = std::make_shared<test::CountingAccess>();
    WritingFilesystemEndpoint endpoint({test::scopedRoot(dir.path(), access)}, false);
    const int startsBefore = access->starts;
    const int stopsBefore = access->stops;

    const auto result = endpoint.perform(MediaEndpointOperation::trash({}, MediaAssetSelection::all()), {});

    EXPECT_EQ(result, MediaEndpointOperationResult{});
    EXPECT_EQ(access->starts - startsBefore, 1);
    EXPECT_EQ(access->stops - stopsBefore, 1);
}

TEST(FilesystemEndpointPerform, DispatchesWritesAndAttributesAllButRenames)
{
    QTemporaryDir dir;
    test::touch(dir.path() + "/IMG.CR3");
    WritingFilesystemEndpoint endpoint({test::directRoot(dir.path())}, false);
    const CullableRef item = endpoint.item(dir.path() + "/IMG");
    auto& tracker = *FilesystemMutationEventTracker::shared();

    XMPPayloadPatch patch;
    patch.workflow.rating = PatchValue<std::int64_t>::set(5);
    const auto writeID = MediaEndpointMutationID::create();
    const auto written = endpoint.perform(
        MediaEndpointOperation::updateMetadata({{item, patch, XMPWritePolicy::sidecarOnly, std::nullopt}}), writeID,
        {});
    EXPECT_EQ(written.succeeded, std::vector<CullableRef>{item});
    EXPECT_EQ(test::exiftoolTag(dir.path() + "/IMG.xmp", "XMP:Rating"), "5");
    EXPECT_EQ(tracker.consumeMutationIDs(dir.path() + "/IMG.xmp"), QSet<MediaEndpointMutationID>{writeID});

    const auto renameID = MediaEndpointMutationID::create();
    const auto renamed = endpoint.perform(MediaEndpointOperation::rename({{item, "Wedding", NameCollisionPolicy::skip,
                                                                           WorkflowExtensionCaseOption::preserve}}),
                                          renameID, {});
    EXPECT_EQ(renamed.succeeded, std::vector<CullableRef>{item});
    EXPECT_TRUE(QFile::exists(dir.path() + "/Wedding.CR3"));
    for (const char* name : {"/IMG.CR3", "/IMG.xmp", "/Wedding.CR3", "/Wedding.xmp"})
        EXPECT_TRUE(tracker.consumeMutationIDs(dir.path() + name).isEmpty()) << name;
}

} // namespace
} // namespace kestrum
