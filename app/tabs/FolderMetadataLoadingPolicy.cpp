#include "app/tabs/FolderMetadataLoadingPolicy.h"

#include "Kestrum/core/Preferences.h"
#include "Kestrum/filesystem/FilesystemEndpoint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace vantrel {

namespace {

// Whether the kernel marks the block device (or, for a partition, its disk)
// as removable.
bool isRemovableBlockDevice(const QString& device)
{
    if (!device.startsWith(QStringLiteral("/dev/")))
        return false;
    const QString name = QFileInfo(QFileInfo(device).canonicalFilePath()).fileName();
    if (name.isEmpty())
        return false;
    // /sys/class/block/NAME links into the device tree; a partition's parent
    // folder is its disk.
    const QString blockPath = QFileInfo(QStringLiteral("/sys/class/block/") + name).canonicalFilePath();
    for (const QString& folder : {blockPath, QFileInfo(blockPath).path()}) {
        QFile flag(folder + QStringLiteral("/removable"));
        if (flag.open(QIODevice::ReadOnly) && flag.readAll().trimmed() == "1")
            return true;
    }
    return false;
}

bool isBelowRemovableMediaFolder(const QString& mountRoot)
{
    for (const QString& prefix : {QStringLiteral("/media/"), QStringLiteral("/run/media/")}) {
        if (mountRoot.startsWith(prefix))
            return true;
    }
    return false;
}

} // namespace

FolderMetadataLoadingPolicy folderMetadataLoadingPolicy(const kestrum::Preferences& preferences)
{
    return kestrum::enumFromString<FolderMetadataLoadingPolicy>(
               preferences.stringValue(QStringLiteral("metadata.folderLoadingMode")))
        .value_or(FolderMetadataLoadingPolicy::fullMetadata);
}

FolderVolumeKind folderVolumeKind(const QString& path)
{
    if (kestrum::FilesystemEndpoint::isNetworkBackedPath(path))
        return FolderVolumeKind::network;
    const QStorageInfo storage(path);
    if (!storage.isValid())
        return FolderVolumeKind::local;
    if (isBelowRemovableMediaFolder(storage.rootPath()) ||
        isRemovableBlockDevice(QString::fromLocal8Bit(storage.device())))
        return FolderVolumeKind::removable;
    return FolderVolumeKind::local;
}

bool folderLoadsXMPOnlyMetadata(const kestrum::Preferences& preferences, FolderVolumeKind volumeKind)
{
    switch (folderMetadataLoadingPolicy(preferences)) {
    case FolderMetadataLoadingPolicy::xmpOnly:
        return true;
    case FolderMetadataLoadingPolicy::fullMetadata:
        return false;
    case FolderMetadataLoadingPolicy::automatic:
        break;
    }
    switch (volumeKind) {
    case FolderVolumeKind::network:
        return preferences.boolValue(QStringLiteral("metadata.xmpOnly.networkVolumes"), true);
    case FolderVolumeKind::removable:
        return preferences.boolValue(QStringLiteral("metadata.xmpOnly.removableVolumes"), true);
    case FolderVolumeKind::local:
        break;
    }
    return preferences.boolValue(QStringLiteral("metadata.xmpOnly.localFolders"), false);
}

bool folderLoadsXMPOnlyMetadata(const kestrum::Preferences& preferences, const QString& path)
{
    if (folderMetadataLoadingPolicy(preferences) != FolderMetadataLoadingPolicy::automatic)
        return folderLoadsXMPOnlyMetadata(preferences, FolderVolumeKind::local);
    return folderLoadsXMPOnlyMetadata(preferences, folderVolumeKind(path));
}

} // namespace vantrel
