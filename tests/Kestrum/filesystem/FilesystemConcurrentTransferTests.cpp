#include "Kestrum/filesystem/FilesystemConcurrentTransfer.h"

#include "Kestrum/endpoint/CreateCullableSourceFileOperation.h"

#include "FilesystemTestSupport.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

using Kind = MediaEndpointOperationFailureReason::Kind;
using Move = FilesystemBackupPlan::Move;

QStringList destinationsOf(const std::vector<Move>& moves)
{
    QStringList paths;
    for (const Move& move : moves)
        paths.append(move.destination);
    return paths;
}

TEST(FilesystemConcurrentTransfer, AttemptsEveryTransferAndReportsTheFirstFailureInPlanOrder)
{
    struct Case {
        const char* name;
        CreateCullableSourceFileOperation operation;
    };
    const Case cases[] = {{"copy", CreateCullableSourceFileOperation::copy},
                          {"move", CreateCullableSourceFileOperation::move}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        std::vector<Move> moves;
        for (const char* name : {"A.JPG", "B.JPG", "C.JPG", "D.JPG", "E.JPG", "F.JPG", "G.JPG"})
            moves.push_back({test::touch(dir.path() + "/card/" + name), dir.path() + "/library/" + name});
        // The second destination is taken (a conflict), the fourth source is
        // missing (not found): the reason is the second's.
        test::touch(moves[1].destination, "taken");
        QFile::remove(moves[3].source);

        const FilesystemConcurrentTransfer outcome = FilesystemConcurrentTransfer::run(moves, c.operation);

        EXPECT_EQ(destinationsOf(outcome.completed),
                  (QStringList{moves[0].destination, moves[2].destination, moves[4].destination, moves[5].destination,
                               moves[6].destination}));
        for (const Move& move : outcome.completed)
            EXPECT_EQ(test::readAll(move.destination), QFileInfo(move.destination).fileName().toUtf8());
        EXPECT_EQ(test::readAll(moves[1].destination), "taken");
        ASSERT_TRUE(outcome.failure);
        EXPECT_NE(outcome.failure->kind(), Kind::notFound);
    }
}

TEST(FilesystemConcurrentTransfer, NothingToTransferIsNoFailure)
{
    const FilesystemConcurrentTransfer outcome =
        FilesystemConcurrentTransfer::run({}, CreateCullableSourceFileOperation::copy);
    EXPECT_TRUE(outcome.completed.empty());
    EXPECT_FALSE(outcome.failure);
}

} // namespace
} // namespace kestrum
