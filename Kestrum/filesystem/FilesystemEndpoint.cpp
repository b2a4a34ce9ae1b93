#include "Kestrum/filesystem/FilesystemEndpoint.h"

#include "Kestrum/core/EngineLoggers.h"
#include "Kestrum/filesystem/CanonicalFileURL.h"
#include "Kestrum/filesystem/FilesystemAssetURLIndex.h"
#include "Kestrum/filesystem/FilesystemConnectionStateTracker.h"
#include "Kestrum/filesystem/FilesystemPaths.h"
#include "Kestrum/model/MediaAssetRef.h"
#include "Kestrum/model/PathText.h"
#include "Kestrum/model/ScopedURL.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QUuid>

#include <algorithm>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace kestrum {

namespace {

// Runs `body` with access to `root` taken for a detection step: no call for
// direct roots or roots the caller already accesses; a refused scoped start
// still runs the body.
template <typename Body> void withRootAccess(const ScopedURL& root, bool alreadyAccessed, Body&& body)
{
    const bool scoped = root.accessMode() == ScopedURL::AccessMode::securityScoped;
    const bool started = scoped && !alreadyAccessed && root.startAccessing();
    body();
    if (started)
        root.stopAccessing();
}

std::optional<dev_t> deviceOf(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return status.st_dev;
}

// The device of the nearest existing folder at or above `path`.
std::optional<dev_t> deviceOfNearestExisting(QString path)
{
    while (true) {
        if (const auto device = deviceOf(path))
            return device;
        if (path == u"/" || path.isEmpty())
            return std::nullopt;
        path = parentPath(path);
    }
}

QString homeTrashPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
}

// The Trash folder of the volume mounted at `topDirectory` that this user
// may use: an administrator-made ".Trash" (sticky, not a link) holding the
// user's folder, or the user's own ".Trash-UID", existing or creatable.
std::optional<QString> volumeTrashPath(const QString& topDirectory)
{
    const QString uid = QString::number(::getuid());
    const QString shared = QDir(topDirectory).filePath(QStringLiteral(".Trash"));
    struct stat status {};
    if (::lstat(QFile::encodeName(shared).constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
        (status.st_mode & S_ISVTX))
        return shared + u'/' + uid;
    const QString own = QDir(topDirectory).filePath(QStringLiteral(".Trash-") + uid);
    if (::lstat(QFile::encodeName(own).constData(), &status) == 0)
        return S_ISDIR(status.st_mode) && ::access(QFile::encodeName(own).constData(), W_OK) == 0
                   ? std::optional<QString>(own)
                   : std::nullopt;
    if (::access(QFile::encodeName(topDirectory).constData(), W_OK) == 0)
        return own;
    return std::nullopt;
}

bool supportsUserExtendedAttributes(const QString& path)
{
    if (::getxattr(QFile::encodeName(path).constData(), "user.xdg.tags", nullptr, 0) >= 0)
        return true;
    return errno != ENOTSUP && errno != EOPNOTSUPP;
}

} // namespace

FilesystemEndpoint::FilesystemEndpoint(Roots rootUrls, bool recursive, FilesystemEndpointServices services)
    : id_{QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()}, rootUrls_(std::move(rootUrls)),
      recursive_(recursive), services_(std::move(services)),
      assetURLIndex_(std::make_shared<FilesystemAssetURLIndex>()),
      connectionStateTracker_(std::make_shared<FilesystemConnectionStateTracker>(3)),
      capabilities_([roots = rootUrls_] { return detectCapabilities(roots); })
{
}

FilesystemEndpoint::FilesystemEndpoint(const FilesystemEndpoint& other) = default;

FilesystemEndpoint::~FilesystemEndpoint() = default;

FilesystemEndpoint::Roots FilesystemEndpoint::accessibleRootURLs() const
{
    Roots accessible;
    for (const auto& root : rootUrls_) {
        if (root->accessMode() == ScopedURL::AccessMode::direct || root->startAccessing())
            accessible.push_back(root);
    }
    // The first operation to take access finds out what the roots allow
    // under that access, unless the capabilities were asked for before.
    capabilities_.detectOnce([&] { return detectCapabilities(rootUrls_, accessible); });
    return accessible;
}

bool FilesystemEndpoint::containsURL(const QString& path) const
{
    const QString canonical = canonicalFileURL(path);
    const QString parent = parentPath(canonical);
    for (const auto& root : rootUrls_) {
        const QString canonicalRoot = canonicalFileURL(root->url().toLocalFile());
        if (recursive_ ? isWithinDirectory(canonical, canonicalRoot) : parent == canonicalRoot)
            return true;
    }
    return false;
}

FilesystemEndpointCapabilities::Detected FilesystemEndpoint::detectCapabilities(const Roots& roots,
                                                                                const Roots& accessed)
{
    const auto isAccessed = [&accessed](const std::shared_ptr<const ScopedURL>& root) {
        return std::find(accessed.begin(), accessed.end(), root) != accessed.end();
    };
    FilesystemEndpointCapabilities::Detected detected{MediaEndpointCapabilities(4095), false};
    for (const auto& root : roots) {
        bool networkBacked = false;
        withRootAccess(*root, isAccessed(root),
                       [&] { networkBacked = isNetworkBackedPath(root->url().toLocalFile()); });
        if (networkBacked) {
            detected.isNetworkBacked = true;
            break;
        }
    }
    for (const auto& root : roots) {
        withRootAccess(*root, isAccessed(root), [&] {
            const QString path = root->url().toLocalFile();
            if (!detectTrashSupport(path))
                detected.capabilities = detected.capabilities.subtracting(MediaEndpointCapabilities::trash);
            if (deviceOf(path) && !supportsUserExtendedAttributes(path)) {
                qCInfo(lcMediaEndpoint, "Source does not support file labels: %s", qUtf8Printable(path));
                detected.capabilities = detected.capabilities.subtracting(MediaEndpointCapabilities::setFinderLabel);
            }
        });
    }
    return detected;
}

bool FilesystemEndpoint::isNetworkFileSystemType(const QString& fileSystemType)
{
    static const QStringList networkTypes{QStringLiteral("cifs"),
                                          QStringLiteral("smb3"),
                                          QStringLiteral("smbfs"),
                                          QStringLiteral("nfs"),
                                          QStringLiteral("nfs4"),
                                          QStringLiteral("fuse.sshfs"),
                                          QStringLiteral("fuse.gvfsd-fuse"),
                                          QStringLiteral("fuse.gvfs-fuse-daemon"),
                                          QStringLiteral("afpfs"),
                                          QStringLiteral("fuse.smbnetfs"),
                                          QStringLiteral("9p")};
    return networkTypes.contains(fileSystemType);
}

bool FilesystemEndpoint::isNetworkBackedPath(const QString& path)
{
    const QStorageInfo storage(path);
    if (storage.isValid() && isNetworkFileSystemType(QString::fromUtf8(storage.fileSystemType())))
        return true;
    return isUnderDesktopNetworkMounts(path);
}

bool FilesystemEndpoint::isUnderDesktopNetworkMounts(const QString& path)
{
    // The desktop mounts network shares below a folder named "gvfs"
    // (/run/user/UID/gvfs/smb-share:…) whatever the reported type.
    return path.split(u'/', Qt::SkipEmptyParts).contains(QStringLiteral("gvfs"));
}

bool FilesystemEndpoint::detectTrashSupport(const QString& rootPath)
{
    // Nothing moves off a read-only volume: it has no usable Trash.
    struct statvfs volume {};
    if (::statvfs(QFile::encodeName(rootPath).constData(), &volume) == 0 && (volume.f_flag & ST_RDONLY)) {
        qCInfo(lcMediaEndpoint, "Source does not support Trash: %s", qUtf8Printable(rootPath));
        return false;
    }
    const QString homeTrash = homeTrashPath();
    const std::optional<dev_t> rootDevice = deviceOf(rootPath);
    const std::optional<dev_t> homeTrashDevice = deviceOfNearestExisting(homeTrash);
    if (!rootDevice || !homeTrashDevice || *rootDevice == *homeTrashDevice) {
        qCInfo(lcMediaEndpoint, "Detected Trash directory for source '%s': %s", qUtf8Printable(rootPath),
               qUtf8Printable(homeTrash));
        return true;
    }
    const QStorageInfo rootVolume(rootPath);
    if (rootVolume.isValid()) {
        if (const std::optional<QString> trash = volumeTrashPath(rootVolume.rootPath())) {
            qCInfo(lcMediaEndpoint, "Detected Trash directory for source '%s': %s", qUtf8Printable(rootPath),
                   qUtf8Printable(*trash));
            return true;
        }
    }
    const QStorageInfo trashVolume(QFileInfo(homeTrash).exists() ? homeTrash : QDir::homePath());
    qCInfo(lcMediaEndpoint,
           "Source does not support Trash (different volume): source='%s' sourceVolume='%s' trash='%s' "
           "trashVolume='%s'",
           qUtf8Printable(rootPath), qUtf8Printable(rootVolume.rootPath()), qUtf8Printable(homeTrash),
           qUtf8Printable(trashVolume.rootPath()));
    return false;
}

MediaAssetRef FilesystemEndpoint::assetRef(const QString& path) const
{
    return MediaAssetRef{id_, fileURLText(path)};
}

} // namespace kestrum
