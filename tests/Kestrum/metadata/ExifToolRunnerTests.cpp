#include "Kestrum/metadata/ExifToolError.h"
#include "Kestrum/metadata/ExifToolRunner.h"
#include "Kestrum/metadata/ProcessLaunchError.h"

#include "tests/Kestrum/metadata/MetadataFilePeers.h"
#include "tests/support/TestSupport.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

using namespace kestrum;
using namespace vantrel::test;

namespace {

// A folder laid out like the bundle's "exiftool" folder, with a stand-in
// interpreter that records its arguments (one per line in "argv.txt") and
// then runs `behaviour`.
class FakeExifTool {
public:
    explicit FakeExifTool(const QString& behaviour = {})
    {
        script_ = folder_.write(QStringLiteral("bundle/exiftool/exiftool"), "# stands in for ExifTool\n");
        interpreter_ =
            folder_.write(QStringLiteral("perl"), "#!/bin/sh\n"
                                                  "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                                      argvFile().toUtf8() + "\"\n" + behaviour.toUtf8() + "\n");
        QFile::setPermissions(interpreter_, QFile::permissions(interpreter_) | QFile::ExeOwner);
    }

    ExifToolRunner runner(std::optional<std::chrono::milliseconds> timeLimit = std::chrono::seconds(30)) const
    {
        return ExifToolRunner{script_, interpreter_, timeLimit, std::nullopt};
    }
    QString scriptPath() const { return script_; }
    QString libraryFolder() const { return folder_.filePath(QStringLiteral("bundle/exiftool/lib")); }
    QString argvFile() const { return folder_.filePath(QStringLiteral("argv.txt")); }
    bool started() const { return QFileInfo::exists(argvFile()); }
    QStringList recordedArguments() const
    {
        return QString::fromUtf8(readBytes(argvFile())).split(u'\n', Qt::SkipEmptyParts);
    }
    const TempFolder& folder() const { return folder_; }

private:
    TempFolder folder_;
    QString script_;
    QString interpreter_;
};

ExifToolError runExpectingExifToolError(const QStringList& arguments, const QUrl& file, const ExifToolRunner& runner)
{
    try {
        runExifTool(arguments, file, runner);
    } catch (const ExifToolError& error) {
        return error;
    }
    ADD_FAILURE() << "runExifTool did not throw ExifToolError";
    return ExifToolError::unavailable();
}

} // namespace

TEST(ExifToolRunner, StartsTheInterpreterWithScriptQuietOptionArgumentsAndFileInOrder)
{
    struct Case {
        const char* name;
        bool libraryFolderInBundle;
    };
    for (const Case& c : {Case{"system ExifTool, library on Perl's own path", false},
                          Case{"ExifTool with its library in the bundle", true}}) {
        SCOPED_TRACE(c.name);
        const FakeExifTool exifTool;
        if (c.libraryFolderInBundle) {
            ASSERT_TRUE(QDir().mkpath(exifTool.libraryFolder()));
        }
        const QString target = exifTool.folder().write(QStringLiteral("photos/IMG 0001.jpg"), "jpeg");

        runExifTool({QStringLiteral("-Make=Canon"), QStringLiteral("-overwrite_original")}, QUrl::fromLocalFile(target),
                    exifTool.runner());

        QStringList expected;
        if (c.libraryFolderInBundle)
            expected << QStringLiteral("-I") + exifTool.libraryFolder();
        expected << exifTool.scriptPath() << QStringLiteral("-m") << QStringLiteral("-Make=Canon")
                 << QStringLiteral("-overwrite_original") << target;
        EXPECT_EQ(exifTool.recordedArguments(), expected);
    }
}

TEST(ExifToolRunner, AConfigurationComesRightAfterTheScript)
{
    // ExifTool ignores "-config" anywhere but first.
    const FakeExifTool exifTool;
    const QString target = exifTool.folder().write(QStringLiteral("a.jpg"), "jpeg");
    ExifToolRunner runner = exifTool.runner();
    runner.configPath = QStringLiteral("/etc/tags.config");
    runExifTool({QStringLiteral("-Make=")}, QUrl::fromLocalFile(target), runner);
    EXPECT_EQ(exifTool.recordedArguments(),
              (QStringList{exifTool.scriptPath(), QStringLiteral("-config"), QStringLiteral("/etc/tags.config"),
                           QStringLiteral("-m"), QStringLiteral("-Make="), target}));
}

TEST(ExifToolRunner, MissingOrUnreadableScriptIsUnavailableWithoutStartingAProcess)
{
    struct Case {
        const char* name;
        std::function<std::optional<QString>(const FakeExifTool&)> scriptPath;
    };
    const Case cases[] = {
        {"no bundle", [](const FakeExifTool&) { return std::optional<QString>(); }},
        {"no script in the bundle",
         [](const FakeExifTool& e) { return std::optional<QString>(e.folder().filePath("bundle/exiftool/missing")); }},
        {"script is a folder",
         [](const FakeExifTool& e) { return std::optional<QString>(e.folder().filePath("bundle/exiftool")); }},
        {"dangling link",
         [](const FakeExifTool& e) {
             const QString link = e.folder().filePath("bundle/exiftool/link");
             QFile::link(e.folder().filePath("nowhere"), link);
             return std::optional<QString>(link);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FakeExifTool exifTool;
        ExifToolRunner runner = exifTool.runner();
        runner.scriptPath = c.scriptPath(exifTool);
        const QString target = exifTool.folder().write(QStringLiteral("a.jpg"), "jpeg");

        const ExifToolError error = runExpectingExifToolError({}, QUrl::fromLocalFile(target), runner);
        EXPECT_EQ(error, ExifToolError::unavailable());
        EXPECT_EQ(error.message(), QStringLiteral("ExifTool is unavailable"));
        EXPECT_FALSE(exifTool.started());
    }
}

TEST(ExifToolRunner, JudgesTheRunByItsExitStatusAlone)
{
    struct Case {
        const char* name;
        QString behaviour;
        std::optional<ExifToolError> expected; // nothing: success
    };
    const Case cases[] = {
        {"status 0 with warnings", "echo 'Warning: minor' >&2; echo '1 image files updated'; exit 0", std::nullopt},
        {"status 1", "echo 'Error: File not found - x.jpg' >&2; exit 1",
         ExifToolError::failed(1, QStringLiteral("Error: File not found - x.jpg\n"))},
        {"status 2 with UTF-8 output", "printf 'Fehler: Datei gesperrt \\342\\200\\224 gr\\303\\274n\\n' >&2; exit 2",
         ExifToolError::failed(2, QStringLiteral("Fehler: Datei gesperrt — grün\n"))},
        {"error output that is not UTF-8", "printf 'bad \\377\\376 bytes' >&2; exit 3",
         ExifToolError::failed(3, QString())},
        {"ended by a signal", "kill -TERM $$", ExifToolError::failed(SIGTERM, QString())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FakeExifTool exifTool(c.behaviour);
        const QUrl target = QUrl::fromLocalFile(exifTool.folder().write(QStringLiteral("a.jpg"), "jpeg"));
        if (!c.expected) {
            EXPECT_NO_THROW(runExifTool({}, target, exifTool.runner()));
            continue;
        }
        const ExifToolError error = runExpectingExifToolError({}, target, exifTool.runner());
        EXPECT_EQ(error, *c.expected);
        EXPECT_EQ(error.message(), QStringLiteral("ExifTool failed: ") + c.expected->standardError);
    }
}

TEST(ExifToolRunner, DrainsLargeOutputOnBothPipes)
{
    // Far more than a pipe buffer on each stream: a runner that read only
    // one of them, or read neither until the end, would hang here.
    const FakeExifTool exifTool("head -c 3000000 /dev/zero | tr '\\0' 'o'; "
                                "head -c 500000 /dev/zero | tr '\\0' 'e' >&2; exit 4");
    const QUrl target = QUrl::fromLocalFile(exifTool.folder().write(QStringLiteral("a.jpg"), "jpeg"));

    const ExifToolError error = runExpectingExifToolError({}, target, exifTool.runner());
    EXPECT_EQ(error.exitCode, 4);
    EXPECT_EQ(error.standardError, QString(500000, u'e'));
}

TEST(ExifToolRunner, KillsAChildThatOutlivesTheTimeLimit)
{
    const FakeExifTool exifTool("echo 'started' >&2; exec sleep 60");
    const QUrl target = QUrl::fromLocalFile(exifTool.folder().write(QStringLiteral("a.jpg"), "jpeg"));

    QElapsedTimer timer;
    timer.start();
    // Long enough for the child to have printed its line on a loaded machine.
    const ExifToolError error = runExpectingExifToolError({}, target, exifTool.runner(std::chrono::seconds(2)));
    EXPECT_LT(timer.elapsed(), 20000);
    EXPECT_EQ(error.kind, ExifToolError::Kind::failed);
    EXPECT_EQ(error.exitCode, SIGKILL);
    EXPECT_EQ(error.standardError, QStringLiteral("started\nExifTool did not finish within 2 seconds and was stopped"));
}

TEST(ExifToolRunner, AnInterpreterThatCannotStartIsALaunchError)
{
    const FakeExifTool exifTool;
    ExifToolRunner runner = exifTool.runner();
    runner.interpreterPath = exifTool.folder().filePath(QStringLiteral("no-such-perl"));
    const QUrl target = QUrl::fromLocalFile(exifTool.folder().write(QStringLiteral("a.jpg"), "jpeg"));

    try {
        runExifTool({}, target, runner);
        FAIL() << "runExifTool did not throw";
    } catch (const ProcessLaunchError& error) {
        EXPECT_EQ(error.program, runner.interpreterPath);
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("The program “") + runner.interpreterPath));
    }
}

TEST(ExifToolRunner, EngineDefaultRunsTheBundledExifToolWithPerl)
{
    const ExifToolRunner runner = ExifToolRunner::engineDefault();
    ASSERT_TRUE(runner.scriptPath.has_value()) << "the build tree's bundle has no ExifTool";
    EXPECT_EQ(runner.interpreterPath, QStringLiteral("/usr/bin/perl"));
    EXPECT_EQ(runner.timeLimit, ExifToolRunner::defaultTimeLimit);

    const TempFolder folder;
    const QString photo = folder.filePath(QStringLiteral("photo.jpg"));
    makeImage(photo, "JPG");
    runExifTool({QStringLiteral("-Artist=Jane Doe"), QStringLiteral("-overwrite_original")},
                QUrl::fromLocalFile(photo));
    EXPECT_EQ(exifToolTags(photo).value("EXIF:Artist").toString(), QStringLiteral("Jane Doe"));

    // A file ExifTool cannot write fails with its status and message.
    const QString text = folder.write(QStringLiteral("notes.jpg"), "not an image");
    const ExifToolError error = runExpectingExifToolError(
        {QStringLiteral("-Artist=Jane Doe"), QStringLiteral("-overwrite_original")}, QUrl::fromLocalFile(text), runner);
    EXPECT_EQ(error.kind, ExifToolError::Kind::failed);
    EXPECT_NE(error.exitCode, 0);
    EXPECT_FALSE(error.standardError.isEmpty());
}

// Embedding XMP through ExifTool.

namespace {

const QString kPacket = QStringLiteral(
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
    "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
    "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmp:Rating=\"4\">"
    "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Hafen bei Nacht — Ålesund</rdf:li></rdf:Alt></dc:title>"
    "</rdf:Description></rdf:RDF></x:xmpmeta>");

} // namespace

TEST(EmbedXMPWithExifTool, ReplacesTheFilesXMPAndKeepsItsModeAndOtherMetadata)
{
    const TempFolder folder;
    const QString photo = folder.filePath(QStringLiteral("photo.jpg"));
    makeImage(photo, "JPG");
    stampWithExifTool(photo, {QStringLiteral("-Make=Canon"), QStringLiteral("-XMP-dc:Subject=old keyword")});
    namespace fs = std::filesystem;
    const auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(photo.toStdString(), mode);

    embedXMPWithExifTool(kPacket, QUrl::fromLocalFile(photo));

    const QJsonObject tags = exifToolTags(photo);
    EXPECT_EQ(tags.value("XMP:Title").toString(), QStringLiteral("Hafen bei Nacht — Ålesund"));
    EXPECT_EQ(tags.value("XMP:Rating").toInt(), 4);
    EXPECT_FALSE(tags.contains("XMP:Subject")) << "the packet replaces the file's XMP";
    EXPECT_EQ(tags.value("EXIF:Make").toString(), QStringLiteral("Canon"));
    EXPECT_EQ(fs::status(photo.toStdString()).permissions(), mode);
    EXPECT_EQ(temporaryLeftovers(folder.path()), QStringList());
}

TEST(EmbedXMPWithExifTool, FindsThePacketInFoldersWhoseNamesLookLikeExifToolFormatCodes)
{
    const TempFolder folder;
    for (const char* name : {"100%d", "50%f done", "%e%%"}) {
        SCOPED_TRACE(name);
        const QString subfolder = folder.filePath(QString::fromUtf8(name));
        ASSERT_TRUE(QDir().mkpath(subfolder));
        const QString photo = QDir(subfolder).filePath(QStringLiteral("photo.jpg"));
        makeImage(photo, "JPG");

        embedXMPWithExifTool(kPacket, QUrl::fromLocalFile(photo));

        EXPECT_EQ(exifToolTags(photo).value("XMP:Title").toString(), QStringLiteral("Hafen bei Nacht — Ålesund"));
        EXPECT_EQ(temporaryLeftovers(subfolder), QStringList());
    }
}

TEST(EmbedXMPWithExifTool, HandsExifToolThePacketFileAndTheTemporaryCopy)
{
    // The stand-in keeps a copy of the packet file it was given.
    const FakeExifTool exifTool("for a in \"$@\"; do case \"$a\" in -XMP\\<=*) cp \"${a#-XMP<=}\" \"$(dirname "
                                "\"$0\")/packet-seen\";; esac; done");
    const QString photo = exifTool.folder().write(QStringLiteral("photos/IMG_0001.JPG"), "original bytes");

    embedXMPWithExifTool(kPacket, QUrl::fromLocalFile(photo), exifTool.runner());

    const QStringList arguments = exifTool.recordedArguments();
    ASSERT_EQ(arguments.size(), 5) << arguments.join(u' ').toStdString();
    const QString temporary = arguments[4];
    EXPECT_EQ(QFileInfo(temporary).absolutePath(), QFileInfo(photo).absolutePath());
    EXPECT_TRUE(QRegularExpression(
                    QStringLiteral("^\\.vantrel-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.JPG$"))
                    .match(QFileInfo(temporary).fileName())
                    .hasMatch())
        << temporary.toStdString();
    EXPECT_EQ(arguments[2], QStringLiteral("-XMP<=") + temporary + QStringLiteral(".xmp"));
    EXPECT_EQ(arguments[3], QStringLiteral("-overwrite_original"));
    EXPECT_EQ(readBytes(exifTool.folder().filePath(QStringLiteral("packet-seen"))), kPacket.toUtf8());
    // The stand-in left the copy as it was, so the file holds the same bytes.
    EXPECT_EQ(readBytes(photo), QByteArray("original bytes"));
    EXPECT_EQ(temporaryLeftovers(QFileInfo(photo).absolutePath()), QStringList());
}

TEST(EmbedXMPWithExifTool, AFailureLeavesTheOriginalByteForByteAndNoTemporaryFiles)
{
    struct Case {
        const char* name;
        std::function<ExifToolRunner(const FakeExifTool&)> runner;
        ExifToolError::Kind expected;
    };
    const Case cases[] = {
        {"ExifTool fails", [](const FakeExifTool& e) { return e.runner(); }, ExifToolError::Kind::failed},
        {"ExifTool unavailable",
         [](const FakeExifTool& e) {
             ExifToolRunner runner = e.runner();
             runner.scriptPath.reset();
             return runner;
         },
         ExifToolError::Kind::unavailable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ruins the copy it was handed, then fails.
        const FakeExifTool exifTool("for last; do :; done; echo garbage > \"$last\"; echo 'Error: broken' >&2; exit 1");
        const QString photo = exifTool.folder().filePath(QStringLiteral("photos/photo.jpg"));
        QDir().mkpath(QFileInfo(photo).absolutePath());
        makeImage(photo, "JPG");
        const QByteArray before = readBytes(photo);

        try {
            embedXMPWithExifTool(kPacket, QUrl::fromLocalFile(photo), c.runner(exifTool));
            ADD_FAILURE() << "embedXMPWithExifTool did not throw";
        } catch (const ExifToolError& error) {
            EXPECT_EQ(error.kind, c.expected);
        }
        EXPECT_EQ(readBytes(photo), before);
        EXPECT_EQ(QDir(QFileInfo(photo).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("photo.jpg")});
    }
}

TEST(EmbedXMPWithExifTool, AMissingTargetIsAFileSystemErrorAndLeavesNothingBehind)
{
    const FakeExifTool exifTool;
    const QString missing = exifTool.folder().filePath(QStringLiteral("gone.jpg"));

    EXPECT_THROW(embedXMPWithExifTool(kPacket, QUrl::fromLocalFile(missing), exifTool.runner()),
                 std::filesystem::filesystem_error);
    EXPECT_FALSE(exifTool.started());
    EXPECT_EQ(temporaryLeftovers(exifTool.folder().path()), QStringList());
}
