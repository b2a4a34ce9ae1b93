#include "platform/DesktopApplications.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

// GIO names a struct member after Qt's `signals` keyword macro.
#pragma push_macro("signals")
#undef signals
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <memory>
#include <vector>

namespace vantrel::platform {

namespace {

struct GObjectReleaser {
    void operator()(gpointer object) const
    {
        if (object)
            g_object_unref(object);
    }
};
using AppInfoPointer = std::unique_ptr<GAppInfo, GObjectReleaser>;

struct GFreeReleaser {
    void operator()(gpointer memory) const { g_free(memory); }
};
using OwnedGChars = std::unique_ptr<char, GFreeReleaser>;

AppInfoPointer appInfo(const QString& idOrPath)
{
    if (idOrPath.isEmpty())
        return nullptr;
    if (idOrPath.startsWith(QLatin1Char('/'))) {
        if (!idOrPath.endsWith(QLatin1String(".desktop")) || !QFileInfo(idOrPath).isFile())
            return nullptr;
        return AppInfoPointer(
            G_APP_INFO(g_desktop_app_info_new_from_filename(QFile::encodeName(idOrPath).constData())));
    }
    QString id = idOrPath;
    if (!id.endsWith(QLatin1String(".desktop")))
        id += QLatin1String(".desktop");
    return AppInfoPointer(G_APP_INFO(g_desktop_app_info_new(id.toUtf8().constData())));
}

DesktopApplication describe(GAppInfo* info)
{
    DesktopApplication application;
    if (G_IS_DESKTOP_APP_INFO(info)) {
        if (const char* path = g_desktop_app_info_get_filename(G_DESKTOP_APP_INFO(info)))
            application.filePath = QFile::decodeName(path);
    }
    // Entries loaded from a file outside the data folders have no id: the
    // file name stands in for it.
    if (const char* id = g_app_info_get_id(info))
        application.id = QString::fromUtf8(id);
    else
        application.id = QFileInfo(application.filePath).fileName();
    if (const char* name = g_app_info_get_name(info))
        application.name = QString::fromUtf8(name);
    if (GIcon* icon = g_app_info_get_icon(info)) {
        if (G_IS_THEMED_ICON(icon)) {
            const gchar* const* names = g_themed_icon_get_names(G_THEMED_ICON(icon));
            if (names && names[0])
                application.iconName = QString::fromUtf8(names[0]);
        } else if (G_IS_FILE_ICON(icon)) {
            const OwnedGChars path(g_file_get_path(g_file_icon_get_file(G_FILE_ICON(icon))));
            if (path)
                application.iconName = QFile::decodeName(path.get());
        }
    }
    return application;
}

} // namespace

std::optional<DesktopApplication> desktopApplication(const QString& idOrPath)
{
    const AppInfoPointer info = appInfo(idOrPath);
    if (!info)
        return std::nullopt;
    return describe(info.get());
}

QString contentTypeForFileName(const QString& fileName)
{
    gboolean uncertain = FALSE;
    const OwnedGChars type(g_content_type_guess(QFile::encodeName(fileName).constData(), nullptr, 0, &uncertain));
    return type ? QString::fromUtf8(type.get()) : QString();
}

std::optional<DesktopApplication> defaultApplicationForContentType(const QString& contentType)
{
    if (contentType.isEmpty())
        return std::nullopt;
    const AppInfoPointer info(g_app_info_get_default_for_type(contentType.toUtf8().constData(), FALSE));
    if (!info)
        return std::nullopt;
    return describe(info.get());
}

std::optional<QString> launchDesktopApplication(const QString& idOrPath, const QList<QUrl>& files)
{
    const AppInfoPointer info = appInfo(idOrPath);
    if (!info)
        return QCoreApplication::translate("DesktopApplications", "The application could not be found.");
    std::vector<QByteArray> encoded;
    encoded.reserve(size_t(files.size()));
    for (const QUrl& file : files)
        encoded.push_back(file.toEncoded());
    GList* uris = nullptr;
    for (const QByteArray& uri : encoded)
        uris = g_list_append(uris, const_cast<char*>(uri.constData()));
    GError* error = nullptr;
    const gboolean launched = g_app_info_launch_uris(info.get(), uris, nullptr, &error);
    g_list_free(uris);
    if (launched)
        return std::nullopt;
    QString message = error
                          ? QString::fromUtf8(error->message)
                          : QCoreApplication::translate("DesktopApplications", "The application could not be started.");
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
