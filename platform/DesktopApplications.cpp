#include "platform/DesktopApplications.h"

#include <QFileInfo>

// GIO names a struct member after Qt's `signals` keyword macro.
#pragma push_macro("signals")
#undef signals
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <memory>

namespace vantrel::platform {

namespace {

struct GObjectReleaser {
    void operator()(gpointer object) const
    {
        if (object)
            g_object_unref(object);
    }
};
using DesktopAppInfoPointer = std::unique_ptr<GDesktopAppInfo, GObjectReleaser>;

DesktopAppInfoPointer desktopAppInfo(const QString& idOrPath)
{
    if (idOrPath.isEmpty())
        return nullptr;
    if (idOrPath.startsWith(QLatin1Char('/'))) {
        if (!QFileInfo::exists(idOrPath) || !idOrPath.endsWith(QLatin1String(".desktop")))
            return nullptr;
        return DesktopAppInfoPointer(g_desktop_app_info_new_from_filename(idOrPath.toLocal8Bit().constData()));
    }
    QString id = idOrPath;
    if (!id.endsWith(QLatin1String(".desktop")))
        id += QLatin1String(".desktop");
    return DesktopAppInfoPointer(g_desktop_app_info_new(id.toUtf8().constData()));
}

} // namespace

std::optional<QString> findDesktopApplication(const QString& idOrPath)
{
    if (idOrPath.startsWith(QLatin1Char('/')) && !idOrPath.endsWith(QLatin1String(".desktop")))
        return QFileInfo(idOrPath).isExecutable() ? std::optional<QString>(idOrPath) : std::nullopt;
    DesktopAppInfoPointer info = desktopAppInfo(idOrPath);
    if (!info)
        return std::nullopt;
    if (const char* path = g_desktop_app_info_get_filename(info.get()))
        return QString::fromLocal8Bit(path);
    return idOrPath;
}

std::optional<QString> launchDesktopApplication(const QString& idOrPath, const QList<QUrl>& files)
{
    std::unique_ptr<GAppInfo, GObjectReleaser> info;
    if (idOrPath.startsWith(QLatin1Char('/')) && !idOrPath.endsWith(QLatin1String(".desktop"))) {
        // A chosen program file: started with the files as its arguments
        // (the path quoted, never read as a command line of its own).
        if (!QFileInfo(idOrPath).isExecutable())
            return QStringLiteral("The application could not be found.");
        char* quoted = g_shell_quote(idOrPath.toLocal8Bit().constData());
        info.reset(g_app_info_create_from_commandline(quoted, nullptr, G_APP_INFO_CREATE_SUPPORTS_URIS, nullptr));
        g_free(quoted);
    } else {
        info.reset(G_APP_INFO(desktopAppInfo(idOrPath).release()));
    }
    if (!info)
        return QStringLiteral("The application could not be found.");
    GList* uris = nullptr;
    std::vector<QByteArray> encoded;
    encoded.reserve(size_t(files.size()));
    for (const QUrl& file : files)
        encoded.push_back(file.toEncoded());
    for (const QByteArray& uri : encoded)
        uris = g_list_append(uris, const_cast<char*>(uri.constData()));
    GError* error = nullptr;
    const gboolean launched = g_app_info_launch_uris(info.get(), uris, nullptr, &error);
    g_list_free(uris);
    if (launched)
        return std::nullopt;
    QString message =
        error ? QString::fromUtf8(error->message) : QStringLiteral("The application could not be started.");
    if (error)
        g_error_free(error);
    return message;
}

bool openWithDefaultApplication(const QUrl& file)
{
    GError* error = nullptr;
    const gboolean launched = g_app_info_launch_default_for_uri(file.toEncoded().constData(), nullptr, &error);
    if (error)
        g_error_free(error);
    return launched;
}

} // namespace vantrel::platform
