#include "Kestrum/endpoint/RenameRequest.h"
#include "Kestrum/model/NameCollisionPolicy.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace kestrum;

TEST(RenameRequest, ComparesItsFourFields)
{
    const CullableRef ref{{"E1"}, "file:///shoot/IMG_0001"};
    const RenameRequest request{ref, QString::fromUtf8("\u00c9t\u00e9"), NameCollisionPolicy::appendTimestamp,
                                WorkflowExtensionCaseOption::uppercase};
    EXPECT_EQ(request, (RenameRequest{ref, QString::fromUtf8("E\u0301te\u0301"), NameCollisionPolicy::appendTimestamp,
                                      WorkflowExtensionCaseOption::uppercase}));
    EXPECT_NE(request, (RenameRequest{CullableRef{{"E1"}, "file:///shoot/IMG_0002"}, request.newName,
                                      request.collisionPolicy, request.extensionCase}));
    EXPECT_NE(request, (RenameRequest{ref, "Ete", request.collisionPolicy, request.extensionCase}));
    EXPECT_NE(request, (RenameRequest{ref, request.newName, NameCollisionPolicy::overwrite, request.extensionCase}));
    EXPECT_NE(request,
              (RenameRequest{ref, request.newName, request.collisionPolicy, WorkflowExtensionCaseOption::preserve}));

    // Policies are set elements, listed in their declared order.
    const auto cases = enumCases<NameCollisionPolicy>();
    ASSERT_EQ(cases.size(), 4u);
    EXPECT_EQ(cases[0].value, NameCollisionPolicy::skip);
    EXPECT_EQ(cases[3].value, NameCollisionPolicy::overwrite);
    EXPECT_EQ((QSet<NameCollisionPolicy>{NameCollisionPolicy::skip, NameCollisionPolicy::appendNumber,
                                         NameCollisionPolicy::skip})
                  .size(),
              2);
}
