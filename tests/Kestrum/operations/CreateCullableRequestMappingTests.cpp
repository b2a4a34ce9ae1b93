#include "OperationsTestSupport.h"

#include "Kestrum/endpoint/CreateCullableRequest.h"
#include "Kestrum/endpoint/CullableDetails.h"
#include "Kestrum/model/PathText.h"
#include "Kestrum/operations/CreateCullableRequestMapping.h"
#include "Kestrum/operations/MaterializedIngestItem.h"
#include "Kestrum/workflow/MaterializedWorkflowOutput.h"
#include "Kestrum/xmp/XMPPayloadPatch.h"
#include "Kestrum/xmp/XMPPayloadSerializer.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

using test::destinationID;

namespace Mapping = CreateCullableRequestMapping;

// Renders a template to itself, except the names of a few fixed renderings.
QString render(const QString& text)
{
    if (text == QLatin1String("{Blank}"))
        return QStringLiteral(" \n\t ");
    if (text == QLatin1String("{Trip}"))
        return QStringLiteral(" 2024/Trip ");
    return text;
}

MediaEndpointDestinationRef folder(const QString& path)
{
    return MediaEndpointDestinationRef{destinationID, fileURLText(path, true)};
}

MediaEndpointDestinationRef albumTitle(const QString& title)
{
    return MediaEndpointDestinationRef{destinationID, QStringLiteral("albumTitle:") + title};
}

XMPPayload payloadWithHeadline(const QString& headline)
{
    XMPPayload payload;
    payload.iptcCore.headline = headline;
    return payload;
}

CullableDetails detailsWithLayer(const XMPPayload& payload, XMPMetadataSource layer)
{
    CullableDetails details;
    details.ref = test::itemRef(QStringLiteral("file:///card/a.cr3"));
    details.metadata = CullableMetadata{details.ref, payload, {XMPMetadataLayer{std::move(layer)}}};
    return details;
}

TEST(CreateCullableRequestMappingTests, TemplatesAreRenderedForTheFirstMainFile)
{
    const auto file = [](const QString& name, MediaAssetKind kind) {
        return MediaAsset(MediaAssetRef{MediaEndpointID{QStringLiteral("source")}, QStringLiteral("file:///c/") + name},
                          kind);
    };
    const auto sidecar = file(QStringLiteral("a.xmp"), MediaAssetKind::xmp);
    const auto settings = file(QStringLiteral("a.pp3"), MediaAssetKind::companion);
    const auto raw = file(QStringLiteral("a.cr3"), MediaAssetKind::raw);
    const auto ref = test::itemRef(QStringLiteral("file:///c/a"));
    EXPECT_EQ(Mapping::templateAsset(Cullable{ref, std::nullopt, {sidecar, settings, raw}}), raw);
    EXPECT_EQ(Mapping::templateAsset(Cullable{ref, std::nullopt, {settings, sidecar}}), settings);
    EXPECT_EQ(Mapping::templateAsset(Cullable{ref, std::nullopt, {}}), std::nullopt);
}

TEST(CreateCullableRequestMappingTests, SubdirectoryTextIsTrimmedAndDropsBlanks)
{
    struct Row {
        const char* name;
        std::optional<QString> subdirectoryTemplate;
        std::optional<QString> expected;
    };
    const Row rows[] = {
        {"absent", std::nullopt, std::nullopt},
        {"empty", QString(), std::nullopt},
        {"renders to blanks", QStringLiteral("{Blank}"), std::nullopt},
        {"trimmed, inner slash kept", QStringLiteral("{Trip}"), QStringLiteral("2024/Trip")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Mapping::subdirectoryText(row.subdirectoryTemplate, render), row.expected);
    }
}

TEST(CreateCullableRequestMappingTests, SubdirectoryTextDropsNamesThatMustNotReachADestination)
{
    const Mapping::TemplateTextRendering asWritten = [](const QString& text) { return text; };
    struct Row {
        const char* name;
        QString rendered;
        std::optional<QString> expected;
    };
    const Row rows[] = {
        {"climbing and current names", QStringLiteral("../2024/./Trip/.."), QStringLiteral("2024/Trip")},
        {"empty names", QStringLiteral("2024//Trip/"), QStringLiteral("2024/Trip")},
        {"control characters", QStringLiteral("2024/Tr\nip/") + QChar(7) + QStringLiteral("/Day"),
         QStringLiteral("2024/Day")},
        {"nothing left", QStringLiteral("../.."), std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Mapping::subdirectoryText(row.rendered, asWritten), row.expected);
    }
    // Album titles are cleaned the same way before they reach a photo library.
    const auto text = Mapping::subdirectoryText(QStringLiteral("../Trip"), asWritten);
    EXPECT_EQ(Mapping::ingestDestination(std::nullopt, text, MediaEndpointKind::applePhotos, destinationID),
              albumTitle(QStringLiteral("Trip")));
}

TEST(CreateCullableRequestMappingTests, IngestDestinationOnFoldersAndPhotoLibraries)
{
    const auto photos = folder(QStringLiteral("/Volumes/Card/Photos"));
    const MediaEndpointDestinationRef notAURL{destinationID, QStringLiteral("http://[broken")};
    const MediaEndpointDestinationRef album{destinationID, QStringLiteral("album-7")};
    struct Row {
        const char* name;
        std::optional<MediaEndpointDestinationRef> destination;
        std::optional<QString> text;
        MediaEndpointKind kind;
        std::optional<MediaEndpointDestinationRef> expected;
    };
    const Row rows[] = {
        {"nested folders below the destination", photos, QStringLiteral("2024/Trip"), MediaEndpointKind::filesystem,
         folder(QStringLiteral("/Volumes/Card/Photos/2024/Trip"))},
        {"plain path form with a blank",
         MediaEndpointDestinationRef{destinationID, QStringLiteral("file:/Volumes/My Card")}, QStringLiteral("2024"),
         MediaEndpointKind::filesystem, folder(QStringLiteral("/Volumes/My Card/2024"))},
        {"names with URL characters stay names", photos, QStringLiteral("Trip #1/50% off?"),
         MediaEndpointKind::filesystem, folder(QStringLiteral("/Volumes/Card/Photos/Trip #1/50% off?"))},
        {"destination folder with an encoded blank and hash", folder(QStringLiteral("/Volumes/My Card #2")),
         QStringLiteral("2024"), MediaEndpointKind::filesystem, folder(QStringLiteral("/Volumes/My Card #2/2024"))},
        {"folder URL of another server", MediaEndpointDestinationRef{destinationID, QStringLiteral("ftp://nas/base")},
         QStringLiteral("2024/Trip #1"), MediaEndpointKind::ftp,
         MediaEndpointDestinationRef{destinationID, QStringLiteral("ftp://nas/base/2024/Trip%20%231/")}},
        {"no text keeps the destination", photos, std::nullopt, MediaEndpointKind::filesystem, photos},
        {"no destination, no folder", std::nullopt, QStringLiteral("2024"), MediaEndpointKind::filesystem,
         std::nullopt},
        {"raw value that is not a URL is kept", notAURL, QStringLiteral("2024"), MediaEndpointKind::ftp, notAURL},
        {"metadata cannot climb out of the destination", photos, QStringLiteral("../../etc"),
         MediaEndpointKind::filesystem, folder(QStringLiteral("/Volumes/Card/Photos/etc"))},
        {"only climbing components leave it unchanged", photos, QStringLiteral("../.."), MediaEndpointKind::filesystem,
         photos},
        {"metadata cannot make hidden folders", photos, QStringLiteral(".cache/..2024/...Trip"),
         MediaEndpointKind::filesystem, folder(QStringLiteral("/Volumes/Card/Photos/cache/2024/Trip"))},
        {"photo library album title", album, QStringLiteral("2024-05-01"), MediaEndpointKind::applePhotos,
         albumTitle(QStringLiteral("2024-05-01"))},
        {"photo library album title without destination", std::nullopt, QStringLiteral("Trip"),
         MediaEndpointKind::applePhotos, albumTitle(QStringLiteral("Trip"))},
        {"photo library without text", album, std::nullopt, MediaEndpointKind::applePhotos, album},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Mapping::ingestDestination(row.destination, row.text, row.kind, destinationID), row.expected);
    }
}

TEST(CreateCullableRequestMappingTests, WorkflowDestinationsOnAPhotoLibrary)
{
    using Target = WorkflowApplePhotosAlbumTarget;
    const MediaEndpointDestinationRef albumA{MediaEndpointID{QStringLiteral("elsewhere")}, QStringLiteral("album-A")};
    const MediaEndpointDestinationRef albumAHere{destinationID, QStringLiteral("album-A")};
    struct Row {
        const char* name;
        std::optional<std::vector<Target>> targets;
        std::optional<QString> albumTemplate;
        std::optional<MediaEndpointDestinationRef> destination;
        std::vector<MediaEndpointDestinationRef> expected;
    };
    const Row rows[] = {
        {"repeated and blank targets collapse",
         std::vector{Target::existing(albumA), Target::albumTemplate(QStringLiteral("{Blank}")),
                     Target::existing(albumA)},
         std::nullopt,
         std::nullopt,
         {albumAHere}},
        {"a title and the same album named by title",
         std::vector{Target::albumTemplate(QStringLiteral("Trips")),
                     Target::existing(MediaEndpointDestinationRef{destinationID, QStringLiteral("albumTitle:Trips")}),
                     Target::albumTemplate(QStringLiteral("{Blank}"))},
         std::nullopt,
         std::nullopt,
         {albumTitle(QStringLiteral("Trips"))}},
        {"targets in order",
         std::vector{Target::albumTemplate(QStringLiteral("B")), Target::existing(albumA)},
         std::nullopt,
         std::nullopt,
         {albumTitle(QStringLiteral("B")), albumAHere}},
        {"present but empty targets give nothing", std::vector<Target>{}, QStringLiteral("Album"), albumA, {}},
        {"album template without targets",
         std::nullopt,
         QStringLiteral("Album"),
         albumA,
         {albumTitle(QStringLiteral("Album"))}},
        {"empty album template falls back to the destination", std::nullopt, QString(), albumA, {albumAHere}},
        {"nothing at all", std::nullopt, QString(), std::nullopt, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        test::WorkflowCreateFields fields;
        fields.endpoint = test::makeEndpoint("dest", MediaEndpointKind::applePhotos);
        fields.albumTargets = row.targets;
        fields.albumTemplate = row.albumTemplate;
        fields.destination = row.destination;
        fields.subdirectoryTemplate = QStringLiteral("ignored on a photo library");
        EXPECT_EQ(Mapping::workflowDestinations(fields.make(), WorkflowOutputRole::standard, render), row.expected);
    }
}

TEST(CreateCullableRequestMappingTests, WorkflowFolderDestinationFollowsTheOutputRole)
{
    test::WorkflowCreateFields fields;
    fields.destination = folder(QStringLiteral("/out"));
    fields.subdirectoryTemplate = QStringLiteral("{Trip}");
    fields.albumTemplate = QStringLiteral("unused on folders");

    const auto standard = fields.make();
    EXPECT_EQ(Mapping::workflowDestinations(standard, WorkflowOutputRole::processedImage, render),
              std::vector{folder(QStringLiteral("/out/2024/Trip"))});
    // Original files have their own subfolder template and no fallback.
    EXPECT_EQ(Mapping::workflowDestinations(standard, WorkflowOutputRole::originalFiles, render),
              std::vector{folder(QStringLiteral("/out"))});
    fields.originalFilesSubdirectoryTemplate = QStringLiteral("RAW");
    EXPECT_EQ(Mapping::workflowDestinations(fields.make(), WorkflowOutputRole::originalFiles, render),
              std::vector{folder(QStringLiteral("/out/RAW"))});

    fields.destination.reset();
    EXPECT_TRUE(Mapping::workflowDestinations(fields.make(), WorkflowOutputRole::standard, render).empty());
}

TEST(CreateCullableRequestMappingTests, WorkflowMetadataPatch)
{
    XMPPayload fromPhotos = payloadWithHeadline(QStringLiteral("Harbour"));
    fromPhotos.workflow.createDate = QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC);
    fromPhotos.workflow.modifyDate = fromPhotos.workflow.createDate;
    fromPhotos.vantrel.isFavorite = false;
    auto favourite = fromPhotos;
    favourite.vantrel.isFavorite = true;

    const auto folderKind = MediaEndpointKind::filesystem;
    const auto photosKind = MediaEndpointKind::applePhotos;
    struct Row {
        const char* name;
        std::optional<XMPPayload> payload;
        bool includeSourceMetadata;
        MediaEndpointKind source;
        MediaEndpointKind destination;
        std::optional<XMPPayload> expectedTarget; // what the patch builds from an empty payload
    };
    const Row rows[] = {
        {"folder without source metadata", fromPhotos, false, folderKind, folderKind, std::nullopt},
        {"folder with source metadata", fromPhotos, true, folderKind, folderKind, fromPhotos},
        {"photo library always receives it", fromPhotos, false, folderKind, photosKind, fromPhotos},
        {"no payload", std::nullopt, true, folderKind, photosKind, std::nullopt},
        {"empty payload", XMPPayload{}, true, folderKind, folderKind, std::nullopt},
        {"from the photo library the dates and a false favourite stay behind", fromPhotos, true, photosKind, folderKind,
         payloadWithHeadline(QStringLiteral("Harbour"))},
        {"a true favourite travels", favourite, true, photosKind, folderKind,
         [&] {
             auto expected = payloadWithHeadline(QStringLiteral("Harbour"));
             expected.vantrel.isFavorite = true;
             return expected;
         }()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto patch =
            Mapping::workflowMetadataPatch(row.payload, row.includeSourceMetadata, row.source, row.destination);
        ASSERT_EQ(patch.has_value(), row.expectedTarget.has_value());
        if (patch) {
            EXPECT_EQ(applying(XMPPayload{}, *patch), *row.expectedTarget);
        }
    }
}

TEST(CreateCullableRequestMappingTests, IngestRequestCarriesOnlyWhatDiffers)
{
    const auto stored = payloadWithHeadline(QStringLiteral("Stored"));
    const auto sidecar = XMPMetadataSource::sidecar(
        MediaAssetRef{MediaEndpointID{QStringLiteral("source")}, QStringLiteral("file:///card/a.xmp")});
    const auto overlay = XMPMetadataSource::persistentOverlay(PersistentCullableKey{});
    const Cullable cullable{test::itemRef(QStringLiteral("file:///card/a.cr3")), QStringLiteral("a"), {}};
    const MaterializedIngestItem item{QUrl(QStringLiteral("file:///card/a")), std::nullopt, {}};
    const auto renderPayload = [](const XMPPayload& payload) { return payload; };
    const QUuid operationID = QUuid::createUuid();

    struct Row {
        const char* name;
        MediaEndpointKind destinationKind;
        XMPMetadataSource layer;
        std::optional<IngestRAWProcessing> rawProcessing;
        bool expectsPatch;
    };
    const Row rows[] = {
        {"folder copy of file metadata", MediaEndpointKind::filesystem, sidecar, std::nullopt, false},
        {"overlay metadata is written out", MediaEndpointKind::filesystem, overlay, std::nullopt, true},
        {"converted file starts empty", MediaEndpointKind::filesystem, sidecar, IngestRAWProcessing::embeddedJPEG(),
         true},
        {"photo library starts empty", MediaEndpointKind::applePhotos, sidecar, std::nullopt, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        test::IngestCreateFields fields;
        fields.endpoint = test::makeEndpoint("dest", row.destinationKind);
        fields.rawProcessing = row.rawProcessing;
        const auto details = detailsWithLayer(stored, row.layer);
        const auto request = Mapping::makeIngestCreateRequest(operationID, cullable, details, item, fields.make(),
                                                              stored, render, renderPayload);
        ASSERT_EQ(request.metadataPatch().has_value(), row.expectsPatch);
        if (request.metadataPatch()) {
            EXPECT_EQ(applying(XMPPayload{}, *request.metadataPatch()), stored);
        }
        EXPECT_EQ(request.selection(), row.rawProcessing ? MediaAssetSelection::kind(MediaAssetKind::processed)
                                                         : MediaAssetSelection::all());
    }
}

// Text as a camera or another program stored it (a trailing space) is the
// item's metadata as it is: a plain copy must not rewrite it. Only a
// metadata template's result is cleaned up.
TEST(CreateCullableRequestMappingTests, IngestRequestCleansOnlyATemplatesResult)
{
    const auto stored = payloadWithHeadline(QStringLiteral("Stored "));
    const auto sidecar = XMPMetadataSource::sidecar(
        MediaAssetRef{MediaEndpointID{QStringLiteral("source")}, QStringLiteral("file:///card/a.xmp")});
    const Cullable cullable{test::itemRef(QStringLiteral("file:///card/a.cr3")), QStringLiteral("a"), {}};
    const MaterializedIngestItem item{QUrl(QStringLiteral("file:///card/a")), std::nullopt, {}};
    const auto details = detailsWithLayer(stored, sidecar);
    const auto identity = [](const XMPPayload& payload) { return payload; };

    test::IngestCreateFields plain;
    const auto copied = Mapping::makeIngestCreateRequest(QUuid::createUuid(), cullable, details, item, plain.make(),
                                                         stored, render, identity);
    EXPECT_FALSE(copied.metadataPatch().has_value());

    test::IngestCreateFields templated;
    XMPMetadataTemplate metadataTemplate;
    metadataTemplate.payload.iptcCore.city = QStringLiteral("Oslo ");
    metadataTemplate.enabledFields = {QStringLiteral("city")};
    templated.metadataTemplate = metadataTemplate;
    const auto withTemplate = Mapping::makeIngestCreateRequest(QUuid::createUuid(), cullable, details, item,
                                                               templated.make(), stored, render, identity);
    ASSERT_TRUE(withTemplate.metadataPatch().has_value());
    const auto written = applying(stored, *withTemplate.metadataPatch());
    EXPECT_EQ(written.iptcCore.headline, QStringLiteral("Stored"));
    EXPECT_EQ(written.iptcCore.city, QStringLiteral("Oslo"));
}

TEST(CreateCullableRequestMappingTests, IngestRequestPassesTheContextThrough)
{
    test::IngestCreateFields fields;
    fields.destination = folder(QStringLiteral("/Volumes/Card/Photos"));
    fields.subdirectoryTemplate = QStringLiteral("{Trip}");
    fields.filenameTemplate = QStringLiteral("a/b:c");
    fields.assetSelection = MediaAssetSelection::kind(MediaAssetKind::raw);
    const auto context = fields.make();
    const Cullable cullable{test::itemRef(QStringLiteral("file:///card/a.cr3")), QStringLiteral("a"), {}};
    const MaterializedIngestItem item{
        QUrl(QStringLiteral("file:///tmp/x/a")), std::vector{QUrl(QStringLiteral("file:///tmp/x/a.cr3"))}, {}};
    const QUuid operationID(QStringLiteral("{6f1c2a3b-4d5e-4f60-8a1b-2c3d4e5f6a7b}"));

    const auto request =
        Mapping::makeIngestCreateRequest(operationID, cullable, std::nullopt, item, context, XMPPayload{}, render,
                                         [](const XMPPayload& payload) { return payload; });
    EXPECT_EQ(request.id().rawValue, QStringLiteral("6F1C2A3B-4D5E-4F60-8A1B-2C3D4E5F6A7B"));
    EXPECT_EQ(request.preferredBaseName(), QStringLiteral("a-b-c"));
    EXPECT_EQ(request.destination(), folder(QStringLiteral("/Volumes/Card/Photos/2024/Trip")));
    EXPECT_TRUE(request.additionalDestinations().empty());
    EXPECT_EQ(request.sourceFileOperation(), CreateCullableSourceFileOperation::copy);
    EXPECT_EQ(request.localBaseURL(), item.localBaseURL);
    EXPECT_EQ(request.localAssetURLs(), item.localAssetURLs);
    EXPECT_EQ(request.selection(), MediaAssetSelection::kind(MediaAssetKind::raw));
    EXPECT_EQ(request.collisionPolicy(), context.collisionPolicy());
    EXPECT_EQ(request.extensionCase(), context.extensionCase());
    EXPECT_EQ(request.xmpWritePolicy(), context.xmpWritePolicy());
    EXPECT_EQ(request.finderLabel(), context.finderLabel());
    EXPECT_TRUE(request.copiesAssetsConcurrently());
    EXPECT_FALSE(request.metadataPatch().has_value());
    EXPECT_FALSE(request.creationDate().has_value());
    EXPECT_TRUE(request.protectedSources().empty());
}

TEST(CreateCullableRequestMappingTests, WorkflowRequestForAnOutput)
{
    const auto original = test::itemRef(QStringLiteral("file:///photos/a.cr3"));
    const auto renamed = test::itemRef(QStringLiteral("file:///photos/renamed.cr3"));
    const auto unrelated = test::itemRef(QStringLiteral("file:///photos/b.cr3"));
    const auto raw = MediaAssetSelection::kind(MediaAssetKind::raw);

    test::WorkflowCreateFields fields;
    fields.destination = folder(QStringLiteral("/out"));
    fields.subdirectoryTemplate = QStringLiteral("{Trip}");
    fields.filenameTemplate = QStringLiteral("main");
    fields.originalFilesFilenameTemplate = QStringLiteral("orig");
    fields.sourceFileOperation = CreateCullableSourceFileOperation::move;
    fields.protectedSources = {{original, raw}, {unrelated, MediaAssetSelection::all()}};
    const auto context = fields.make();
    const Cullable subject{renamed, QStringLiteral("renamed"), {}};
    const QDateTime date(QDate(2024, 5, 1), QTime(9, 30), Qt::UTC);

    MaterializedWorkflowOutput processed;
    processed.localBaseURL = QUrl(QStringLiteral("file:///tmp/w/a"));
    processed.preferredBaseNameSuffix = QStringLiteral("-edited");
    processed.assetSelection = MediaAssetSelection::kind(MediaAssetKind::processed);
    processed.role = WorkflowOutputRole::processedImage;
    auto originals = processed;
    originals.preferredBaseNameSuffix.reset();
    originals.role = WorkflowOutputRole::originalFiles;

    const auto first = Mapping::makeWorkflowCreateRequest(
        QStringLiteral("OP-0"), subject, original, payloadWithHeadline(QStringLiteral("H")),
        MediaEndpointKind::filesystem, date, processed, context, render);
    EXPECT_EQ(first.id().rawValue, QStringLiteral("OP-0"));
    EXPECT_EQ(first.preferredBaseName(), QStringLiteral("main-edited"));
    EXPECT_EQ(first.destination(), folder(QStringLiteral("/out/2024/Trip")));
    EXPECT_EQ(first.sourceFileOperation(), CreateCullableSourceFileOperation::move);
    EXPECT_EQ(first.selection(), processed.assetSelection);
    EXPECT_EQ(first.creationDate(), date);
    EXPECT_FALSE(first.copiesAssetsConcurrently());
    EXPECT_FALSE(first.metadataPatch().has_value()); // a folder without includeSourceMetadata
    const std::vector<CreateCullableProtectedSource> expectedProtected{{renamed, raw},
                                                                       {unrelated, MediaAssetSelection::all()}};
    EXPECT_EQ(first.protectedSources(), expectedProtected);

    const auto second =
        Mapping::makeWorkflowCreateRequest(QStringLiteral("OP-1"), subject, original, std::nullopt,
                                           MediaEndpointKind::filesystem, std::nullopt, originals, context, render);
    EXPECT_EQ(second.preferredBaseName(), QStringLiteral("orig"));
    EXPECT_EQ(second.destination(), folder(QStringLiteral("/out")));
}

} // namespace
} // namespace kestrum
