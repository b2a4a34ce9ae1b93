#include "platform/GioVolumeMonitor.h"

// GLib names struct fields "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace vantrel {

namespace {

// The local path of a mount's root folder; empty for mounts without one.
QString gioMountRootPath(GMount* mount)
{
    GFile* root = g_mount_get_root(mount);
    if (!root)
        return {};
    char* path = g_file_get_path(root);
    QString result = path ? QString::fromLocal8Bit(path) : QString();
    g_free(path);
    g_object_unref(root);
    return result;
}

} // namespace

struct GioVolumeMonitor::Connection {
    GVolumeMonitor* monitor = nullptr;
    gulong addedHandler = 0;
    gulong removedHandler = 0;
};

GioVolumeMonitor::GioVolumeMonitor(QObject* parent) : VolumeMonitor(parent), connection_(std::make_unique<Connection>())
{
    connection_->monitor = g_volume_monitor_get();
    auto added = +[](GVolumeMonitor*, GMount* mount, gpointer self) {
        const QString path = gioMountRootPath(mount);
        if (!path.isEmpty())
            emit static_cast<GioVolumeMonitor*>(self)->volumeMounted(path);
    };
    auto removed = +[](GVolumeMonitor*, GMount* mount, gpointer self) {
        const QString path = gioMountRootPath(mount);
        if (!path.isEmpty())
            emit static_cast<GioVolumeMonitor*>(self)->volumeUnmounted(path);
    };
    connection_->addedHandler =
        g_signal_connect(connection_->monitor, "mount-added", G_CALLBACK(added), static_cast<gpointer>(this));
    connection_->removedHandler =
        g_signal_connect(connection_->monitor, "mount-removed", G_CALLBACK(removed), static_cast<gpointer>(this));
}

GioVolumeMonitor::~GioVolumeMonitor()
{
    g_signal_handler_disconnect(connection_->monitor, connection_->addedHandler);
    g_signal_handler_disconnect(connection_->monitor, connection_->removedHandler);
    g_object_unref(connection_->monitor);
}

QStringList GioVolumeMonitor::mountedVolumePaths() const
{
    QStringList paths;
    GList* mounts = g_volume_monitor_get_mounts(connection_->monitor);
    for (GList* entry = mounts; entry; entry = entry->next) {
        auto* mount = static_cast<GMount*>(entry->data);
        const QString path = gioMountRootPath(mount);
        if (!path.isEmpty())
            paths.append(path);
    }
    g_list_free_full(mounts, g_object_unref);
    return paths;
}

} // namespace vantrel
