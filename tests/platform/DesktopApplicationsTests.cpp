#include "platform/DesktopApplications.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace vantrel::platform {
namespace desktop_applications_tests {

// The desktop of these tests: a data folder with three application entries
// and a config folder whose mimeapps.list makes two of them the defaults for
// JPEG and CR3 files. GIO reads both folders once per process, so they are
// set up before the first test runs.
class TestDesktop : public ::testing::Environment {
public:
    void SetUp() override
    {
        root = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(root->isValid());
        const QString data = root->filePath(QStringLiteral("data"));
        const QString config = root->filePath(QStringLiteral("config"));
        QDir().mkpath(data + QStringLiteral("/applications"));
        QDir().mkpath(config);
        outputPath = root->filePath(QStringLiteral("arguments.txt"));
        const QString script = write(root->filePath(QStringLiteral("record.sh")),
                                     QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"%1.part\"\n"
                                                    "mv \"%1.part\" \"%1\"\n")
                                         .arg(outputPath));
        QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner);
        const auto entry = [&](const QString& id, const QString& name, const QString& types) {
            write(data + QStringLiteral("/applications/") + id,
                  QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2 %F\nIcon=image-x-generic\n"
                                 "MimeType=%3\n")
                      .arg(name, script, types));
        };
        entry(QStringLiteral("org.example.Viewer.desktop"), QStringLiteral("Example Viewer"),
              QStringLiteral("image/jpeg;"));
        entry(QStringLiteral("org.example.Developer.desktop"), QStringLiteral("Example Developer"),
              QStringLiteral("image/x-canon-cr3;"));
        entry(QStringLiteral("org.example.Other.desktop"), QStringLiteral("Other Tool"), QStringLiteral("image/jpeg;"));
        write(config + QStringLiteral("/mimeapps.list"),
              QStringLiteral("[Default Applications]\nimage/jpeg=org.example.Viewer.desktop\n"
                             "image/x-canon-cr3=org.example.Developer.desktop\n"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(data));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
        // The system folders stay for the type database.
        const QByteArray systemDirs = qgetenv("XDG_DATA_DIRS");
        qputenv("XDG_DATA_DIRS", systemDirs.isEmpty() ? QByteArray("/usr/local/share:/usr/share") : systemDirs);
    }

    static QString write(const QString& path, const QString& text)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text.toUtf8());
        return path;
    }

    QStringList waitForArguments() const
    {
        QElapsedTimer timer;
        timer.start();
        while (!QFile::exists(outputPath) && timer.elapsed() < 5000) {
            QCoreApplication::processEvents();
            QThread::msleep(20);
        }
        QFile file(outputPath);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        file.remove();
        return lines;
    }

    std::unique_ptr<QTemporaryDir> root;
    QString outputPath;
};

TestDesktop* const testDesktop = static_cast<TestDesktop*>(::testing::AddGlobalTestEnvironment(new TestDesktop));

TEST(DesktopApplications, FindsEntriesByIdAndByPath)
{
    const auto byId = desktopApplication(QStringLiteral("org.example.Viewer"));
    ASSERT_TRUE(byId.has_value());
    EXPECT_EQ(byId->id, QStringLiteral("org.example.Viewer.desktop"));
    EXPECT_EQ(byId->name, QStringLiteral("Example Viewer"));
    EXPECT_EQ(byId->iconName, QStringLiteral("image-x-generic"));
    EXPECT_TRUE(byId->filePath.endsWith(QStringLiteral("/applications/org.example.Viewer.desktop")));

    const auto byPath = desktopApplication(byId->filePath);
    ASSERT_TRUE(byPath.has_value());
    EXPECT_EQ(byPath->name, QStringLiteral("Example Viewer"));

    EXPECT_FALSE(desktopApplication(QStringLiteral("org.example.Missing.desktop")).has_value());
    EXPECT_FALSE(desktopApplication(QString()).has_value());
    EXPECT_FALSE(desktopApplication(testDesktop->root->filePath(QStringLiteral("record.sh"))).has_value());
}

TEST(DesktopApplications, DefaultApplicationsComeFromTheMimeAppsList)
{
    struct Case {
        const char* fileName;
        const char* contentType;
        std::optional<QString> application;
    };
    const std::vector<Case> cases = {
        {"photo.JPG", "image/jpeg", QStringLiteral("Example Viewer")},
        {"shot.cr3", "image/x-canon-cr3", QStringLiteral("Example Developer")},
        {"shot.nef", "image/x-nikon-nef", std::nullopt},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.fileName);
        const QString type = contentTypeForFileName(QString::fromLatin1(testCase.fileName));
        EXPECT_EQ(type, QString::fromLatin1(testCase.contentType));
        const auto application = defaultApplicationForContentType(type);
        EXPECT_EQ(application ? std::optional<QString>(application->name) : std::nullopt, testCase.application);
    }
    EXPECT_FALSE(defaultApplicationForContentType(QString()).has_value());
}

TEST(DesktopApplications, LaunchesAnEntryWithAllFiles)
{
    const QList<QUrl> files = {QUrl::fromLocalFile(QStringLiteral("/photos/a b.jpg")),
                               QUrl::fromLocalFile(QStringLiteral("/photos/c.cr3"))};
    EXPECT_EQ(launchDesktopApplication(QStringLiteral("org.example.Other.desktop"), files), std::nullopt);
    EXPECT_EQ(testDesktop->waitForArguments(),
              (QStringList{QStringLiteral("/photos/a b.jpg"), QStringLiteral("/photos/c.cr3")}));

    EXPECT_TRUE(launchDesktopApplication(QStringLiteral("org.example.Missing.desktop"), files).has_value());
}

TEST(DesktopApplications, OpensAFileWithItsDefaultApplication)
{
    // Content counts: an empty file is of no image type.
    const QString photo = testDesktop->root->filePath(QStringLiteral("photo.jpg"));
    QFile file(photo);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromHex("ffd8ffe000104a46494600"));
    file.close();
    EXPECT_TRUE(openWithDefaultApplication(QUrl::fromLocalFile(photo)));
    EXPECT_EQ(testDesktop->waitForArguments(), QStringList{photo});

    // No application claims NEF files here.
    const QString raw =
        TestDesktop::write(testDesktop->root->filePath(QStringLiteral("shot.nef")), QStringLiteral("raw"));
    EXPECT_FALSE(openWithDefaultApplication(QUrl::fromLocalFile(raw)));
}

} // namespace desktop_applications_tests
} // namespace vantrel::platform
