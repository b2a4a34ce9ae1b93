#include "Kestrum/model/EngineResourceBundle.h"

#include "Kestrum/core/EngineLoggers.h"
#include "Kestrum/model/EngineBuildTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>

namespace kestrum {

namespace {

// The installed layout: <prefix>/bin/<program>, <prefix>/share/vantrel/<bundle>.
QString resourceFolderBeside(const QString& binaryFolder)
{
    return QDir::cleanPath(binaryFolder + QStringLiteral("/../share/vantrel"));
}

// An empty marker of the engine's code: its address tells which binary of
// the process holds the engine (the program itself when linked statically).
struct BundleFinder {};
const BundleFinder bundleFinder{};

// The file mapped at `address` in this process, from /proc/self/maps.
std::optional<QString> mappedFileContaining(const void* address)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    const auto target = reinterpret_cast<std::uintptr_t>(address);
    // Lines read "start-end perms offset dev inode path"; only the path has a "/".
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype dash = line.indexOf('-');
        const qsizetype space = line.indexOf(' ');
        const qsizetype slash = line.indexOf('/');
        if (dash <= 0 || space <= dash || slash < 0)
            continue;
        bool startOK = false;
        bool endOK = false;
        const auto start = line.left(dash).toULongLong(&startOK, 16);
        const auto end = line.mid(dash + 1, space - dash - 1).toULongLong(&endOK, 16);
        if (startOK && endOK && start <= target && target < end)
            return QFile::decodeName(line.mid(slash));
    }
    return std::nullopt;
}

std::optional<QString> programFolder()
{
    const QString program = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (program.isEmpty())
        return std::nullopt;
    return QFileInfo(program).absolutePath();
}

bool liesWithin(const QString& path, const QString& folder)
{
    return !folder.isEmpty() && path.startsWith(QDir::cleanPath(folder) + u'/');
}

} // namespace

std::shared_ptr<const EngineResourceBundle> EngineResourceBundle::open(const QString& path)
{
    if (!QFileInfo(path).isDir())
        return nullptr;
    return std::shared_ptr<const EngineResourceBundle>(new EngineResourceBundle(QDir::cleanPath(path)));
}

QStringList EngineResourceBundle::candidateFolders()
{
    QStringList folders;
    const auto program = programFolder();
    if (program)
        folders.append(resourceFolderBeside(*program));

    if (const auto engineBinary = mappedFileContaining(&bundleFinder)) {
        const QString buildRoot = QString::fromUtf8(engineBuildTreeRoot());
        if (liesWithin(*engineBinary, buildRoot))
            folders.append(QDir::cleanPath(buildRoot + QStringLiteral("/share/vantrel")));
        else
            folders.append(resourceFolderBeside(QFileInfo(*engineBinary).absolutePath()));
    }

    if (program)
        folders.append(*program);
    return folders;
}

std::shared_ptr<const EngineResourceBundle> EngineResourceBundle::find(const QStringList& candidateFolders)
{
    for (const QString& folder : candidateFolders) {
        if (auto bundle = open(QDir(folder).filePath(bundleName)))
            return bundle;
    }
    qCCritical(lcMediaEndpoint, "unable to find bundle named Kestrum_Kestrum");
    qCWarning(lcMediaEndpoint).noquote() << "Searched:" << candidateFolders.join(QStringLiteral(", "))
                                         << "- ExifTool is unavailable";
    return nullptr;
}

std::optional<QString> EngineResourceBundle::exifToolScriptPath() const
{
    const QString script = path_ + QStringLiteral("/exiftool/exiftool");
    if (!QFileInfo(script).isFile())
        return std::nullopt;
    return script;
}

std::shared_ptr<const EngineResourceBundle> engineResourceBundle()
{
    // A function-local static is initialised once, also when first used
    // from several threads at a time.
    static const std::shared_ptr<const EngineResourceBundle> bundle =
        EngineResourceBundle::find(EngineResourceBundle::candidateFolders());
    return bundle;
}

std::optional<QString> engineExifToolScriptPath()
{
    const auto bundle = engineResourceBundle();
    if (!bundle)
        return std::nullopt;
    return bundle->exifToolScriptPath();
}

} // namespace kestrum
