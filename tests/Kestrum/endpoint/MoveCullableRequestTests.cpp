#include "Kestrum/endpoint/CreateCullableProtectedSource.h"
#include "Kestrum/endpoint/CreateCullableSourceFileOperation.h"
#include "Kestrum/endpoint/MoveCullableRequest.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace kestrum;

TEST(MoveCullableRequest, EveryFieldTakesPartInEquality)
{
    const MediaEndpointID ftp{"FTP-1"};
    const Cullable source{CullableRef{ftp, "/in/IMG_0001"}, QStringLiteral("IMG_0001"), {}};
    const MediaEndpointDestinationRef destination{ftp, "/out"};
    const MoveCullableRequest request(CreateCullableRequestID{"R"}, source, QString::fromUtf8("Caf\u00e9"), destination,
                                      MediaAssetSelection::all(), NameCollisionPolicy::appendNumber,
                                      WorkflowExtensionCaseOption::lowercase);
    EXPECT_EQ(request, MoveCullableRequest(CreateCullableRequestID{"R"}, source, QString::fromUtf8("Cafe\u0301"),
                                           destination, MediaAssetSelection::all(), NameCollisionPolicy::appendNumber,
                                           WorkflowExtensionCaseOption::lowercase));

    auto changedSource = source;
    changedSource.baseName = "IMG_0002";
    const MoveCullableRequest variants[] = {
        {CreateCullableRequestID{"r"}, source, "Café", destination, MediaAssetSelection::all(),
         NameCollisionPolicy::appendNumber, WorkflowExtensionCaseOption::lowercase},
        {CreateCullableRequestID{"R"}, changedSource, QString::fromUtf8("Caf\u00e9"), destination,
         MediaAssetSelection::all(), NameCollisionPolicy::appendNumber, WorkflowExtensionCaseOption::lowercase},
        {CreateCullableRequestID{"R"}, source, "Cafe", destination, MediaAssetSelection::all(),
         NameCollisionPolicy::appendNumber, WorkflowExtensionCaseOption::lowercase},
        {CreateCullableRequestID{"R"}, source, QString::fromUtf8("Caf\u00e9"), std::nullopt, MediaAssetSelection::all(),
         NameCollisionPolicy::appendNumber, WorkflowExtensionCaseOption::lowercase},
        {CreateCullableRequestID{"R"}, source, QString::fromUtf8("Caf\u00e9"), destination,
         MediaAssetSelection::kind(MediaAssetKind::raw), NameCollisionPolicy::appendNumber,
         WorkflowExtensionCaseOption::lowercase},
        {CreateCullableRequestID{"R"}, source, QString::fromUtf8("Caf\u00e9"), destination, MediaAssetSelection::all(),
         NameCollisionPolicy::skip, WorkflowExtensionCaseOption::lowercase},
        {CreateCullableRequestID{"R"}, source, QString::fromUtf8("Caf\u00e9"), destination, MediaAssetSelection::all(),
         NameCollisionPolicy::appendNumber, WorkflowExtensionCaseOption::preserve},
    };
    for (size_t i = 0; i < std::size(variants); ++i)
        EXPECT_NE(request, variants[i]) << "field " << i;
    EXPECT_EQ(request.preferredBaseName(), QString::fromUtf8("Caf\u00e9"));
    EXPECT_EQ(request.destination(), destination);
}

TEST(MoveCullableRequest, SmallRequestValues)
{
    // Destinations compare both fields exactly.
    EXPECT_NE((MediaEndpointDestinationRef{{"E1"}, "file:///out/"}),
              (MediaEndpointDestinationRef{{"E2"}, "file:///out/"}));
    EXPECT_NE((MediaEndpointDestinationRef{{"E1"}, "file:///out/"}),
              (MediaEndpointDestinationRef{{"E1"}, "file:///Out/"}));
    // Request identifiers and file operations are set elements.
    EXPECT_EQ((QSet<CreateCullableRequestID>{{"A"}, {"A"}, {"a"}}).size(), 2);
    EXPECT_EQ((QSet<CreateCullableSourceFileOperation>{CreateCullableSourceFileOperation::copy,
                                                       CreateCullableSourceFileOperation::move,
                                                       CreateCullableSourceFileOperation::copy})
                  .size(),
              2);
    const CullableRef ref{{"E1"}, "file:///in/IMG_0001"};
    EXPECT_EQ((CreateCullableProtectedSource{ref, MediaAssetSelection::all()}),
              (CreateCullableProtectedSource{ref, MediaAssetSelection::all()}));
    EXPECT_NE((CreateCullableProtectedSource{ref, MediaAssetSelection::all()}),
              (CreateCullableProtectedSource{ref, MediaAssetSelection::kind(MediaAssetKind::raw)}));
}
