#include "Kestrum/model/EngineResourceBundle.h"

#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

using kestrum::EngineResourceBundle;

namespace {

// Collects the messages logged while it lives.
class LogCapture {
public:
    LogCapture()
    {
        std::lock_guard lock(mutex());
        messages().clear();
        previous_ = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() { qInstallMessageHandler(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList captured() const
    {
        std::lock_guard lock(mutex());
        return messages();
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        std::lock_guard lock(mutex());
        messages().append(
            QStringLiteral("%1 %2: %3").arg(type == QtCriticalMsg ? "critical" : "other", context.category, text));
    }
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static QStringList& messages()
    {
        static QStringList list;
        return list;
    }

    QtMessageHandler previous_ = nullptr;
};

QString makeBundle(const QString& folder)
{
    const QString bundle = QDir(folder).filePath(EngineResourceBundle::bundleName);
    EXPECT_TRUE(QDir().mkpath(bundle + "/exiftool"));
    return bundle;
}

} // namespace

TEST(EngineResourceBundle, FirstCandidateHoldingTheBundleWins)
{
    const vantrel::test::TempFolder temp;
    const QString program = temp.filePath("share/vantrel");
    const QString engine = temp.filePath("build/share/vantrel");
    const QString programFolder = temp.filePath("bin");
    for (const QString& folder : {program, engine, programFolder})
        ASSERT_TRUE(QDir().mkpath(folder));
    const QStringList candidates{program, engine, programFolder};

    const QString engineBundle = makeBundle(engine);
    EXPECT_EQ(EngineResourceBundle::find(candidates)->path(), engineBundle);

    const QString programBundle = makeBundle(program);
    makeBundle(programFolder);
    EXPECT_EQ(EngineResourceBundle::find(candidates)->path(), programBundle);

    // A file of the bundle's name is no bundle.
    const vantrel::test::TempFolder other;
    other.write(EngineResourceBundle::bundleName, "not a folder");
    const QString lastBundle = makeBundle(other.filePath("last"));
    EXPECT_EQ(EngineResourceBundle::find({other.path(), other.filePath("last")})->path(), lastBundle);
}

TEST(EngineResourceBundle, MissingBundleIsLoggedAndLeavesExifToolUnavailable)
{
    const vantrel::test::TempFolder temp;
    const LogCapture log;
    EXPECT_EQ(EngineResourceBundle::find({temp.path(), temp.filePath("absent")}), nullptr);
    EXPECT_EQ(EngineResourceBundle::find({}), nullptr);
    EXPECT_TRUE(log.captured().contains(
        "critical com.brenvik.kestrumv2.MediaEndpoint: unable to find bundle named Kestrum_Kestrum"))
        << log.captured().join('\n').toStdString();

    // A bundle without its ExifTool script (or with a dangling link) has no ExifTool either.
    const QString bundle = makeBundle(temp.path());
    EXPECT_EQ(EngineResourceBundle::find({temp.path()})->exifToolScriptPath(), std::nullopt);
    ASSERT_TRUE(QFile::link(temp.filePath("gone"), bundle + "/exiftool/exiftool"));
    EXPECT_EQ(EngineResourceBundle::find({temp.path()})->exifToolScriptPath(), std::nullopt);
}

TEST(EngineResourceBundle, ProgramsOfTheBuildTreeFindItsBundleAndRunExifTool)
{
    const QStringList candidates = EngineResourceBundle::candidateFolders();
    ASSERT_EQ(candidates.size(), 3);
    EXPECT_EQ(candidates[2], QCoreApplication::applicationDirPath());
    EXPECT_EQ(candidates[0], QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/vantrel"));
    EXPECT_TRUE(candidates[1].endsWith("/share/vantrel"));

    const auto bundle = kestrum::engineResourceBundle();
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->path(), candidates[1] + "/Kestrum_Kestrum.bundle");
    const auto script = kestrum::engineExifToolScriptPath();
    ASSERT_TRUE(script.has_value());

    QProcess exifTool;
    exifTool.start(EngineResourceBundle::exifToolInterpreterPath, {*script, "-ver"});
    ASSERT_TRUE(exifTool.waitForFinished(30000));
    EXPECT_EQ(exifTool.exitCode(), 0) << exifTool.readAllStandardError().toStdString();
    const QString version = QString::fromUtf8(exifTool.readAllStandardOutput()).trimmed();
    EXPECT_TRUE(version.contains(QRegularExpression("^\\d+\\.\\d+$"))) << version.toStdString();
}

TEST(EngineResourceBundle, ConcurrentFirstUsesShareOneBundle)
{
    std::shared_ptr<const EngineResourceBundle> seen[2];
    std::thread first([&] { seen[0] = kestrum::engineResourceBundle(); });
    std::thread second([&] { seen[1] = kestrum::engineResourceBundle(); });
    first.join();
    second.join();
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0], kestrum::engineResourceBundle());
}
