#include "Kestrum/operations/MediaEndpointSchedulingPolicy.h"
#include "Kestrum/operations/MediaOperationGraph.h"
#include "Kestrum/operations/MediaOperationGraphValidationError.h"
#include "Kestrum/operations/ScheduledMediaOperationRun.h"
#include "tests/Kestrum/operations/OperationTestSupport.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;

namespace {

using ErrorKind = MediaOperationGraphValidationError::Kind;

struct Nodes {
    std::shared_ptr<MediaEndpoint> source = makeEndpoint("src");
    std::vector<MediaOperationNode> list;
    explicit Nodes(int count)
    {
        for (int i = 0; i < count; ++i)
            list.emplace_back(std::nullopt, makeOperation(source, QString::number(i)));
    }
    QUuid operator[](int i) const { return list[size_t(i)].id(); }
};

std::optional<ErrorKind> validationError(const std::vector<MediaOperationNode>& nodes,
                                         const std::vector<MediaOperationDependency>& dependencies)
{
    try {
        MediaOperationGraph::validate(nodes, dependencies);
    } catch (const MediaOperationGraphValidationError& error) {
        return error.kind;
    }
    return std::nullopt;
}

} // namespace

TEST(MediaOperationGraphTests, ValidationReportsTheFirstFailedCheck)
{
    Nodes n(3);
    auto duplicated = n.list;
    duplicated.push_back(n.list[0]);
    const QUuid stranger = QUuid::createUuid();
    struct Case {
        const char* name;
        std::vector<MediaOperationNode> nodes;
        std::vector<MediaOperationDependency> dependencies;
        std::optional<ErrorKind> expected;
    };
    const Case cases[] = {
        {"empty", {}, {}, std::nullopt},
        {"no dependencies", n.list, {}, std::nullopt},
        {"duplicate before dangling", duplicated, {{stranger, n[0]}}, ErrorKind::duplicateNodeID},
        {"dangling before cycle",
         n.list,
         {{n[0], n[1]}, {n[1], n[0]}, {n[2], stranger}},
         ErrorKind::missingDependencyNode},
        {"edges without nodes", {}, {{n[0], n[1]}}, ErrorKind::missingDependencyNode},
        {"self edge", n.list, {{n[0], n[0]}}, ErrorKind::cycleDetected},
        {"two-node cycle", n.list, {{n[0], n[1]}, {n[1], n[0]}}, ErrorKind::cycleDetected},
        {"edge listed twice", n.list, {{n[0], n[1]}, {n[0], n[1]}}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(validationError(c.nodes, c.dependencies), c.expected);
    }
    EXPECT_THROW(MediaOperationGraph(n.list, {{n[0], n[0]}}), MediaOperationGraphValidationError);
}

TEST(MediaOperationGraphTests, TopologicalOrderKeepsNodeOrderAndReadiness)
{
    Nodes n(4);
    const auto A = 0, B = 1, C = 2, D = 3;
    struct Case {
        const char* name;
        int nodeCount;
        std::vector<MediaOperationDependency> dependencies;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"no edges", 3, {}, {A, B, C}},
        {"join", 3, {{n[A], n[C]}, {n[B], n[C]}}, {A, B, C}},
        {"fan out", 3, {{n[C], n[A]}, {n[C], n[B]}}, {C, A, B}},
        {"two chains", 4, {{n[A], n[D]}, {n[B], n[C]}}, {A, B, D, C}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<MediaOperationNode> nodes(n.list.begin(), n.list.begin() + c.nodeCount);
        const auto ordered = MediaOperationGraph(nodes, c.dependencies).topologicallyOrderedNodes();
        std::vector<QUuid> ids, expected;
        for (const auto& node : ordered)
            ids.push_back(node.id());
        for (const auto i : c.expected)
            expected.push_back(n[i]);
        EXPECT_EQ(ids, expected);
    }
}

TEST(MediaOperationNodeTests, ClaimsAreDerivedFromTheSteps)
{
    const auto folder = makeEndpoint("folder", MediaEndpointKind::filesystem);
    const auto ftp = makeEndpoint("ftp", MediaEndpointKind::ftp);
    const auto deletionKey = QStringLiteral("filesystem.deletion.folder");
    const auto ref = makeCullable(folder, "a").ref;

    const MediaOperationNode trash(std::nullopt, makeOperation(folder, "a", {trashStep(ref)}));
    ASSERT_EQ(trash.concurrencyClaims().size(), 1u);
    EXPECT_EQ(trash.concurrencyClaims()[0], MediaOperationConcurrencyClaim(deletionKey, 1));
    ASSERT_TRUE(trash.cullableMutationClaim());
    EXPECT_EQ(trash.cullableMutationClaim()->cullable, ref);

    const MediaOperationNode given(std::nullopt, makeOperation(folder, "a", {trashStep(ref)}), {},
                                   {MediaOperationConcurrencyClaim(deletionKey, 3)});
    ASSERT_EQ(given.concurrencyClaims().size(), 1u);
    EXPECT_EQ(given.concurrencyClaims()[0].maximumConcurrentOperations, 3);

    const auto ftpRef = makeCullable(ftp, "a").ref;
    EXPECT_TRUE(
        MediaOperationNode(std::nullopt, makeOperation(ftp, "a", {trashStep(ftpRef)})).concurrencyClaims().empty());
    const auto rename = endpointStep(MediaEndpointOperation::rename({}));
    EXPECT_TRUE(MediaOperationNode(std::nullopt, makeOperation(folder, "a", {rename})).concurrencyClaims().empty());

    struct Case {
        const char* name;
        std::vector<MediaOperationStep> steps;
        bool claimsItem;
    };
    const Case cases[] = {
        {"metadata", {updateMetadataStep()}, true},
        {"exif", {updateEXIFStep()}, true},
        {"ingest", {ingestStep(ftp)}, false},
        {"delivery copy", {deliverStep(ftp, CreateCullableSourceFileOperation::copy)}, false},
        {"delivery move", {deliverStep(ftp, CreateCullableSourceFileOperation::move)}, true},
        {"none", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            MediaOperationNode(std::nullopt, makeOperation(folder, "a", c.steps)).cullableMutationClaim().has_value(),
            c.claimsItem);
    }

    const auto operation = makeOperation(folder, "a");
    const QUuid own = QUuid::createUuid();
    EXPECT_EQ(MediaOperationNode(std::nullopt, operation).id(), operation.id());
    EXPECT_EQ(MediaOperationNode(own, operation).id(), own);
    EXPECT_EQ(MediaOperationNode(std::nullopt, operation, {}, {}, -3).maximumRetryCount(), 0);
    EXPECT_EQ(MediaOperationConcurrencyClaim("k", 0).maximumConcurrentOperations, 1);
    EXPECT_EQ(MediaEndpointSchedulingPolicy(0, -5), MediaEndpointSchedulingPolicy(1, 1));
}

TEST(MediaOperationNodeTests, EndpointUsesKeepTheFirstEntryPerEndpoint)
{
    const auto folder = makeEndpoint("folder");
    const auto card = makeEndpoint("card");
    const MediaOperationResourceClaim destructive{
        {folder->id(), "root"}, MediaOperationSourceAccess::moveOrDestructive, {}};
    const MediaOperationNode node(std::nullopt,
                                  makeOperation(folder, "a", {ingestStep(card), ingestStep(folder), ingestStep(card)}),
                                  {destructive});
    EXPECT_EQ(node.involvedEndpoints().size(), 4u);
    const std::vector<EndpointUse> expected{{folder->id(), MediaEndpointKind::filesystem, true},
                                            {card->id(), MediaEndpointKind::filesystem, false}};
    EXPECT_EQ(node.endpointUses(), expected);
}

TEST(MediaOperationResourceClaimTests, ClaimsConflictOnlyOnOverlappingDestructiveUse)
{
    const MediaEndpointID endpoint{"e"};
    const CullableRef a{endpoint, "a"}, b{endpoint, "b"};
    const auto read = MediaOperationSourceAccess::copyOrRead;
    const auto move = MediaOperationSourceAccess::moveOrDestructive;
    const MediaOperationSourceScope scope{endpoint, "root"}, otherScope{endpoint, "other"};
    struct Case {
        const char* name;
        MediaOperationResourceClaim first, second;
        bool conflicts;
    };
    const Case cases[] = {
        {"two readers", {scope, read, {}}, {scope, read, {}}, false},
        {"read and move of the scope", {scope, read, {}}, {scope, move, {}}, true},
        {"moves of different items", {scope, move, a}, {scope, move, b}, false},
        {"scope read and item move", {scope, read, {}}, {scope, move, a}, true},
        {"move of A, read of B", {scope, move, a}, {scope, read, b}, false},
        {"same item", {scope, move, a}, {scope, read, a}, true},
        {"other scope", {scope, move, {}}, {otherScope, move, {}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.first.conflicts(c.second), c.conflicts);
        EXPECT_EQ(c.second.conflicts(c.first), c.conflicts);
    }
}

TEST(ScheduledMediaOperationRunTests, ConnectionReportingEndpointsInOrderOfFirstAppearance)
{
    const auto plain = makeEndpoint("plain");
    const auto camera = makeConnectionEndpoint("camera", MediaEndpointKind::camera);
    const auto share = makeConnectionEndpoint("share", MediaEndpointKind::filesystem);
    const ScheduledMediaOperationRun run{
        QUuid::createUuid(), "t", std::nullopt, std::nullopt,
        MediaOperationGraph({MediaOperationNode(std::nullopt, makeOperation(plain, "a", {ingestStep(share)})),
                             MediaOperationNode(std::nullopt, makeOperation(camera, "b", {ingestStep(share)}))},
                            {})};
    const auto endpoints = run.connectionReportingEndpoints();
    ASSERT_EQ(endpoints.size(), 2u);
    EXPECT_EQ(endpoints[0]->id(), share->id());
    EXPECT_EQ(endpoints[1]->id(), camera->id());
}
