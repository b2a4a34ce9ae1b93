#include "../metadata/MetadataFilePeers.h"
#include "TinyDNG.h"

#include "Kestrum/core/ErrorChain.h"
#include "Kestrum/renditions/EmbeddedJPEGExtractor.h"
#include "tests/support/NearlyFullFileSystem.h"
#include "tests/support/TestSupport.h"

#include <QImage>
#include <QRandomGenerator>

#include "tests/Kestrum/renditions/NoisyJPEG.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

using namespace kestrum;
using vantrel::test::NearlyFullFileSystem;
using vantrel::test::noisyJPEG;
using vantrel::test::TempFolder;

namespace {

constexpr qint64 pageSize = 4096;

qint64 roundedUpToPages(qint64 bytes)
{
    return (bytes + pageSize - 1) / pageSize * pageSize;
}

} // namespace

// The system's reason for a failed write reaches the user's text and stays
// in the error chain, whichever write of the extraction runs out of space.
TEST(EmbeddedJPEGExtractor, AFullDiskIsToldAsSuch)
{
    const TempFolder folder;
    const QByteArray preview = noisyJPEG(160, 120);
    ASSERT_GT(preview.size(), 4 * pageSize);
    const QString raw = folder.write("IMG_0001.DNG", test::tinyDNG({.previewJPEG = preview}));

    struct Case {
        const char* name;
        qint64 freeBytes;
    };
    const Case cases[] = {
        {"nothing is free", 0},
        // The preview is written, and the copy that takes its capture time
        // gets only part of its bytes onto the disk.
        {"the preview fits, its stamped copy does not", roundedUpToPages(preview.size()) + pageSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NearlyFullFileSystem disk(1024 * 1024);
        if (!disk.isMounted())
            GTEST_SKIP() << disk.skipReason().toStdString();
        disk.fill(c.freeBytes);
        ASSERT_EQ(disk.freeBytes(), c.freeBytes);

        std::exception_ptr error;
        try {
            EmbeddedJPEGExtractor::extractJPEGPreservingCaptureTime(QUrl::fromLocalFile(raw),
                                                 QUrl::fromLocalFile(disk.filePath("IMG_0001.jpg")), std::nullopt);
        } catch (...) {
            error = std::current_exception();
        }
        ASSERT_TRUE(error) << "the write did not fail";
        EXPECT_TRUE(errorDescription(error).contains(QStringLiteral("No space left on device")))
            << errorDescription(error).toStdString();
        const std::vector<DescribedError> chain = describedErrorChain(error);
        EXPECT_TRUE(std::any_of(chain.begin(), chain.end(),
                                [](const DescribedError& described) { return described.posixCode == ENOSPC; }));
        EXPECT_EQ(vantrel::test::temporaryLeftovers(disk.path()), QStringList());
    }
}
