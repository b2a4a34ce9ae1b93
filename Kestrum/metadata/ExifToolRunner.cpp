#include "Kestrum/metadata/ExifToolRunner.h"

#include "Kestrum/metadata/ExifToolError.h"
#include "Kestrum/metadata/FileReplacement.h"
#include "Kestrum/metadata/ProcessLaunchError.h"
#include "Kestrum/model/EngineResourceBundle.h"
#include "Kestrum/model/FileSystemPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStringDecoder>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <filesystem>
#include <system_error>

namespace kestrum {

namespace {

// The whole output as UTF-8 text; empty when it is not valid UTF-8.
QString decodeUTF8OrEmpty(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return {};
    return text;
}

// The file's path as ExifTool's last argument. It is made absolute, so that
// it starts with "/" and can never be taken for an option.
QString fileArgument(const QUrl& file)
{
    return QFileInfo(file.toLocalFile()).absoluteFilePath();
}

QStringList commandArguments(const ExifToolRunner& runner, const QStringList& arguments, const QUrl& file)
{
    QStringList command;
    const QString& scriptPath = *runner.scriptPath;
    const QString libraryFolder = QDir(QFileInfo(scriptPath).path()).filePath(QStringLiteral("lib"));
    if (QFileInfo(libraryFolder).isDir())
        command.append(QStringLiteral("-I") + libraryFolder);
    command.append(scriptPath);
    // ExifTool reads a configuration only when it is its first argument.
    if (runner.configPath)
        command << QStringLiteral("-config") << *runner.configPath;
    command.append(QStringLiteral("-m"));
    command.append(arguments);
    command.append(fileArgument(file));
    return command;
}

// Writes `bytes` to a new file at `url`; an existing file there is an error.
void writeNewFile(const QUrl& url, const QByteArray& bytes)
{
    const std::filesystem::path path = fileSystemPath(url);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        throw std::filesystem::filesystem_error("write file", path, std::error_code(errno, std::generic_category()));
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int errorNumber = errno;
            ::close(fd);
            throw std::filesystem::filesystem_error("write file", path,
                                                    std::error_code(errorNumber, std::generic_category()));
        }
        written += n;
    }
    if (::close(fd) != 0)
        throw std::filesystem::filesystem_error("write file", path, std::error_code(errno, std::generic_category()));
}

// How ExifTool is told to read the packet file, which is named after the
// file being changed plus ".xmp". ExifTool expands format codes ("%d", "%f",
// "%e" …) in the name of a file that tags are read from and has no escape for
// "%": a folder named "50%done" would make it read some other file. Such a
// path is therefore given through those codes themselves, as the changed
// file's folder ("%d") and whole name ("%F") plus ".xmp", whose expansions
// ExifTool takes literally.
QString packetFileArgument(const QUrl& packetFile)
{
    const QString path = QFileInfo(packetFile.toLocalFile()).absoluteFilePath();
    if (path.contains(u'%'))
        return QStringLiteral("%d%F.xmp");
    return path;
}

int waitLimitInMilliseconds(const std::optional<std::chrono::milliseconds>& timeLimit)
{
    if (!timeLimit)
        return -1;
    return int(std::clamp<std::chrono::milliseconds::rep>(timeLimit->count(), 0, INT_MAX));
}

} // namespace

ExifToolRunner ExifToolRunner::engineDefault()
{
    return ExifToolRunner{engineExifToolScriptPath(), QString(EngineResourceBundle::exifToolInterpreterPath),
                          defaultTimeLimit, std::nullopt};
}

namespace {

// Runs ExifTool as runExifTool describes; with `captureOutput` its standard
// output is returned, else it goes nowhere.
QByteArray runExifToolProcess(const QStringList& arguments, const QUrl& file, const ExifToolRunner& runner,
                              bool captureOutput)
{
    if (!runner.scriptPath)
        throw ExifToolError::unavailable();
    const QFileInfo script(*runner.scriptPath);
    if (!script.isFile() || !script.isReadable())
        throw ExifToolError::unavailable();

    QProcess process;
    process.setProgram(runner.interpreterPath);
    process.setArguments(commandArguments(runner, arguments, file));
    process.setStandardInputFile(QProcess::nullDevice());
    // Unless it is wanted, standard output goes nowhere, which keeps the child
    // from ever blocking on a full pipe. Both pipes are drained while waiting.
    if (!captureOutput)
        process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(-1))
        throw ProcessLaunchError(runner.interpreterPath, process.errorString());

    if (!process.waitForFinished(waitLimitInMilliseconds(runner.timeLimit)) &&
        process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(-1);
        QString output = decodeUTF8OrEmpty(process.readAllStandardError());
        if (!output.isEmpty() && !output.endsWith(u'\n'))
            output.append(u'\n');
        output.append(QStringLiteral("ExifTool did not finish within %1 seconds and was stopped")
                          .arg(double(runner.timeLimit->count()) / 1000.0));
        throw ExifToolError::failed(SIGKILL, output);
    }

    // After a crash Qt reports the number of the signal that ended the child.
    const int status = process.exitCode();
    if (process.exitStatus() == QProcess::NormalExit && status == 0)
        return captureOutput ? process.readAllStandardOutput() : QByteArray();
    throw ExifToolError::failed(status, decodeUTF8OrEmpty(process.readAllStandardError()));
}

} // namespace

void runExifTool(const QStringList& arguments, const QUrl& file, const ExifToolRunner& runner)
{
    runExifToolProcess(arguments, file, runner, false);
}

QByteArray runExifToolForOutput(const QStringList& arguments, const QUrl& file, const ExifToolRunner& runner)
{
    return runExifToolProcess(arguments, file, runner, true);
}

std::optional<QString> readXMPPacketWithExifTool(const QUrl& file, const ExifToolRunner& runner)
{
    try {
        const QByteArray packet =
            runExifToolProcess({QStringLiteral("-b"), QStringLiteral("-XMP")}, file, runner, true);
        if (packet.trimmed().isEmpty())
            return std::nullopt;
        return QString::fromUtf8(packet);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void embedXMPWithExifTool(const QString& packet, const QUrl& file, const ExifToolRunner& runner)
{
    const QUrl temporaryFile = temporarySiblingURL(file);
    const QUrl packetFile = QUrl::fromLocalFile(temporaryFile.toLocalFile() + QStringLiteral(".xmp"));
    const auto cleanUp = qScopeGuard([&] {
        removeItemIgnoringErrors(temporaryFile);
        removeItemIgnoringErrors(packetFile);
    });

    writeNewFile(packetFile, packet.toUtf8());
    std::filesystem::copy_file(fileSystemPath(file), fileSystemPath(temporaryFile));
    runExifTool({QStringLiteral("-XMP<=") + packetFileArgument(packetFile), QStringLiteral("-overwrite_original")},
                temporaryFile, runner);
    replaceItem(file, temporaryFile);
}

} // namespace kestrum
