#include "app/browser/StackActionCoordinator.h"

#include "Kestrum/core/Preferences.h"
#include "Kestrum/renditions/ImageAssetPreference.h"
#include "app/state/XMPWritePolicyPreferences.h"
#include "tests/app/support/FolderTab.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

namespace vantrel {
namespace {

QString stackEditExifTool()
{
    return QStandardPaths::findExecutable(QStringLiteral("exiftool"));
}

// The stack identifier another reader finds in a file.
QString stackIDReadBack(const QString& path)
{
    QProcess process;
    process.start(stackEditExifTool(), {QStringLiteral("-s3"), QStringLiteral("-XMP:StackId"), path});
    EXPECT_TRUE(process.waitForFinished(30000));
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Stack edits follow the user's metadata write policy like every other
// metadata edit: with JPEG embedding on (the default) the identifier lands
// in the JPEG files, with it off in sidecars beside them.
TEST(StackActionCoordinator, StacksAreWrittenByTheUsersWritePolicy)
{
    if (stackEditExifTool().isEmpty())
        GTEST_SKIP() << "exiftool is not installed";
    struct Case {
        const char* name;
        bool embedsProcessedFormats;
    };
    for (const Case& c : {Case{"embedded", true}, Case{"sidecar", false}}) {
        SCOPED_TRACE(c.name);
        test::FolderTab folder({"a.jpg", "b.jpg"});
        test::TempFolder settings;
        auto preferences = std::make_shared<kestrum::Preferences>(settings.filePath("preferences.json"));
        preferences->setValue(QString::fromLatin1(xmpWriteEmbedProcessedFormatsPreferenceKey),
                              c.embedsProcessedFormats);
        folder.session->hydrateDetails(kestrum::ImageAssetPreference::rawThenProcessed, false, 1,
                                       QStringLiteral("test"));
        StackActionCoordinator coordinator(preferences);
        ASSERT_EQ(coordinator.sessionForStacking(folder.tab), folder.session);

        bool refreshed = false;
        coordinator.createStack(
            folder.tab->browserStore().sourceSnapshots(), folder.session,
            [&](const auto&, const auto&, std::function<void()>) { refreshed = true; }, folder.tab);
        ASSERT_TRUE(QTest::qWaitFor([&] { return refreshed; }, 15000));

        const QString jpeg = folder.folder.filePath("a.jpg");
        const QString sidecar = folder.folder.filePath("a.xmp");
        const QString other = folder.folder.filePath(c.embedsProcessedFormats ? "b.jpg" : "b.xmp");
        const QString written = c.embedsProcessedFormats ? jpeg : sidecar;
        EXPECT_EQ(QFileInfo::exists(sidecar), !c.embedsProcessedFormats);
        const QString stackID = stackIDReadBack(written);
        EXPECT_FALSE(stackID.isEmpty());
        EXPECT_EQ(stackIDReadBack(other), stackID);
        if (!c.embedsProcessedFormats) {
            EXPECT_TRUE(stackIDReadBack(jpeg).isEmpty()) << "the image file is left alone";
        }
    }
}

} // namespace
} // namespace vantrel
