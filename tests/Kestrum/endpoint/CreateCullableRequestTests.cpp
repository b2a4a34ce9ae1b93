#include "Kestrum/endpoint/CreateCullableLocalFiles.h"
#include "Kestrum/endpoint/CreateCullableRequest.h"

#include "tests/support/RatingPatch.h"
#include "tests/support/TestEndpoint.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kestrum;
using vantrel::test::ratingPatch;
using vantrel::test::testEndpoint;

namespace {

// The sixteen fields of a request, to be changed one at a time.
struct Fields {
    CreateCullableRequestID id{"5D0C-0"};
    QUrl localBaseURL = QUrl("file:///ingest/IMG_0001");
    std::optional<std::vector<QUrl>> localAssetURLs;
    CreateCullableSourceFileOperation sourceFileOperation = CreateCullableSourceFileOperation::copy;
    std::optional<QString> preferredBaseName;
    std::optional<MediaEndpointDestinationRef> destination = MediaEndpointDestinationRef{testEndpoint, "file:///out/"};
    std::vector<MediaEndpointDestinationRef> additionalDestinations;
    MediaAssetSelection selection = MediaAssetSelection::all();
    NameCollisionPolicy collisionPolicy = NameCollisionPolicy::appendNumber;
    WorkflowExtensionCaseOption extensionCase = WorkflowExtensionCaseOption::preserve;
    XMPWritePolicy xmpWritePolicy = XMPWritePolicy::sidecarOnly;
    std::optional<XMPPayloadPatch> metadataPatch;
    std::optional<QDateTime> creationDate;
    std::optional<FinderLabel> finderLabel;
    bool copiesAssetsConcurrently = false;
    std::vector<CreateCullableProtectedSource> protectedSources;

    CreateCullableRequest request() const
    {
        return CreateCullableRequest(id, localBaseURL, localAssetURLs, sourceFileOperation, preferredBaseName,
                                     destination, additionalDestinations, selection, collisionPolicy, extensionCase,
                                     xmpWritePolicy, metadataPatch, creationDate, finderLabel, copiesAssetsConcurrently,
                                     protectedSources);
    }
};

} // namespace

TEST(CreateCullableRequest, EveryFieldTakesPartInEquality)
{
    const Fields base;
    EXPECT_EQ(base.request(), base.request());
    const std::pair<const char*, std::function<void(Fields&)>> changes[] = {
        {"id", [](Fields& f) { f.id = {"5D0C-1"}; }},
        {"localBaseURL", [](Fields& f) { f.localBaseURL = QUrl("file:///ingest/IMG_0002"); }},
        {"localAssetURLs absent vs empty", [](Fields& f) { f.localAssetURLs = std::vector<QUrl>{}; }},
        {"sourceFileOperation", [](Fields& f) { f.sourceFileOperation = CreateCullableSourceFileOperation::move; }},
        {"preferredBaseName", [](Fields& f) { f.preferredBaseName = "IMG_0001"; }},
        {"destination", [](Fields& f) { f.destination.reset(); }},
        {"additionalDestinations",
         [](Fields& f) {
             f.additionalDestinations = {{testEndpoint, "album"}};
         }},
        {"selection", [](Fields& f) { f.selection = MediaAssetSelection::kind(MediaAssetKind::processed); }},
        {"collisionPolicy", [](Fields& f) { f.collisionPolicy = NameCollisionPolicy::skip; }},
        {"extensionCase", [](Fields& f) { f.extensionCase = WorkflowExtensionCaseOption::lowercase; }},
        {"xmpWritePolicy", [](Fields& f) { f.xmpWritePolicy = XMPWritePolicy::embeddedJPEGWithoutFallback; }},
        {"metadataPatch absent vs empty", [](Fields& f) { f.metadataPatch = XMPPayloadPatch{}; }},
        {"creationDate", [](Fields& f) { f.creationDate = QDateTime::fromSecsSinceEpoch(0, Qt::UTC); }},
        {"finderLabel", [](Fields& f) { f.finderLabel = FinderLabel::none; }},
        {"copiesAssetsConcurrently", [](Fields& f) { f.copiesAssetsConcurrently = true; }},
        {"protectedSources",
         [](Fields& f) {
             f.protectedSources = {{CullableRef{testEndpoint, "x"}, MediaAssetSelection::all()}};
         }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        Fields changed = base;
        change(changed);
        EXPECT_NE(changed.request(), base.request());
    }

    Fields patched = base;
    patched.metadataPatch = ratingPatch(2);
    Fields repatched = base;
    repatched.metadataPatch = ratingPatch(2);
    EXPECT_EQ(patched.request(), repatched.request());
    repatched.metadataPatch = ratingPatch(5);
    EXPECT_NE(patched.request(), repatched.request());

    Fields named = base;
    named.preferredBaseName = QString::fromUtf8("\u00c9t\u00e9");
    Fields decomposed = base;
    decomposed.preferredBaseName = QString::fromUtf8("E\u0301te\u0301");
    EXPECT_EQ(named.request(), decomposed.request());
}

TEST(CreateCullableRequest, RequestedBaseNameAndLocalFiles)
{
    vantrel::test::TempFolder dir;
    dir.write("IMG_0001.CR3", "r");
    dir.write("IMG_0001.JPG", "j");

    Fields fields;
    fields.localBaseURL = QUrl::fromLocalFile(dir.filePath("IMG_0001"));
    fields.selection = MediaAssetSelection::kind(MediaAssetKind::processed);
    EXPECT_EQ(fields.request().requestedBaseName(), "IMG_0001");
    const auto files = CreateCullableLocalFiles::take(fields.request());
    ASSERT_TRUE(files);
    EXPECT_EQ(files->filePaths, QStringList{dir.filePath("IMG_0001.JPG")});

    fields.preferredBaseName = "Trip";
    EXPECT_EQ(fields.request().requestedBaseName(), "Trip");
    fields.localBaseURL = QUrl::fromLocalFile("/ingest/My Shots/IMG 0001");
    fields.preferredBaseName.reset();
    EXPECT_EQ(fields.request().requestedBaseName(), "IMG 0001");
}
