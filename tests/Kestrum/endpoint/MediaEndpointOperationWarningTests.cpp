#include "Kestrum/endpoint/MediaEndpointOperationWarning.h"

#include <gtest/gtest.h>

using namespace kestrum;
using Warning = MediaEndpointOperationWarningReason;

TEST(MediaEndpointOperationWarning, TextsInTheActivityLogAndAmongIngestIssues)
{
    struct Case {
        const char* name;
        Warning warning;
        QString activity;
        QString ingest;
    };
    const Case cases[] = {
        {"skipped on a folder", Warning::destinationAlreadyExists("IMG_0001.JPG"),
         "Skipped Existing Destination: Destination already exists: IMG_0001.JPG",
         "Destination already exists: IMG_0001.JPG"},
        {"skipped on FTP", Warning::skippedCollision("The FTP destination already exists"),
         "Skipped Existing Destination: The FTP destination already exists", "The FTP destination already exists"},
        {"adjusted", Warning::adjustedNameForCollision("IMG_0001", "IMG_0001-1"), "Renamed IMG_0001 to IMG_0001-1",
         "IMG_0001 was saved as IMG_0001-1 to avoid replacing an existing file."},
        {"adjusted names with placeholders", Warning::adjustedNameForCollision("%2", "%1"), "Renamed %2 to %1",
         "%2 was saved as %1 to avoid replacing an existing file."},
        {"overlay", Warning::metadataOverlayPersistenceFailed("The created cullable does not belong to this endpoint"),
         "The created cullable does not belong to this endpoint",
         "The item was created, but its metadata overlay could not be saved: The created cullable does not belong to "
         "this endpoint"},
        {"native, not found", Warning::nativeMetadataPersistenceFailed(MediaEndpointOperationFailureReason::notFound()),
         "The item could not be found.", "The metadata overlay was saved, but native metadata could not be updated."},
        {"native, unknown",
         Warning::nativeMetadataPersistenceFailed(
             MediaEndpointOperationFailureReason::unknown("Endpoint did not update native metadata")),
         "Endpoint did not update native metadata",
         "The metadata overlay was saved, but native metadata could not be updated."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.warning.activityLogText(), c.activity);
        EXPECT_EQ(c.warning.ingestIssueText(), c.ingest);
    }
}

TEST(MediaEndpointOperationWarning, SubjectsAndEquality)
{
    const CullableRef ref{{"E1"}, "file:///shoot/IMG_0001"};
    const CreateCullableRequestID id{"0B5F1E6C-0000-4000-8000-000000000001-0"};
    const auto reason = Warning::adjustedNameForCollision("a", "a-1");

    const MediaEndpointOperationWarning aboutItem(ref, reason);
    const MediaEndpointOperationWarning aboutRequest(id, reason);
    EXPECT_EQ(aboutItem.subject.kind(), MediaEndpointOperationSubject::Kind::cullable);
    EXPECT_EQ(*aboutItem.subject.cullable(), ref);
    EXPECT_EQ(aboutRequest.subject.kind(), MediaEndpointOperationSubject::Kind::createRequest);
    EXPECT_EQ(*aboutRequest.subject.createRequest(), id);
    EXPECT_EQ(aboutRequest.subject.cullable(), nullptr);
    EXPECT_EQ(aboutItem, MediaEndpointOperationWarning(MediaEndpointOperationSubject{ref}, reason));
    // The same text as an item ref and as a request id are different subjects.
    EXPECT_NE(MediaEndpointOperationWarning(CullableRef{{"E1"}, "x"}, reason),
              MediaEndpointOperationWarning(CreateCullableRequestID{"x"}, reason));

    EXPECT_NE(Warning::skippedCollision("x"), Warning::metadataOverlayPersistenceFailed("x"));
    EXPECT_NE(Warning::adjustedNameForCollision("a", "b"), Warning::adjustedNameForCollision("a", "c"));
    EXPECT_EQ(Warning::skippedCollision(QString::fromUtf8("\u00e9")),
              Warning::skippedCollision(QString::fromUtf8("e\u0301")));
    EXPECT_NE(Warning::nativeMetadataPersistenceFailed(MediaEndpointOperationFailureReason::notFound()),
              Warning::nativeMetadataPersistenceFailed(MediaEndpointOperationFailureReason::permissionDenied()));
    EXPECT_EQ(reason.originalName(), "a");
    EXPECT_EQ(reason.resolvedName(), "a-1");
}
