#include "app/culling/ExternalEditorService.h"

#include "platform/DesktopApplications.h"

#include <QFileInfo>

namespace vantrel {

ExternalEditorService::ExternalEditorService(QObject* parent) : QObject(parent), launcher_(systemLauncher())
{
}

void ExternalEditorService::loadSavedEditors(const kestrum::Preferences&)
{
    hasLoadedSavedEditors_ = true;
}

ExternalEditorService::Launcher ExternalEditorService::systemLauncher()
{
    Launcher launcher;
    launcher.findApplication = [](const ExternalEditor& editor) -> std::optional<QString> {
        // An explicit application wins while it is still there.
        if (editor.appPath && QFileInfo::exists(*editor.appPath))
            return *editor.appPath;
        return platform::findDesktopApplication(editor.bundleIdentifier);
    };
    launcher.openWith = [](const QString& application, const QList<QUrl>& files) {
        return platform::launchDesktopApplication(application, files);
    };
    launcher.openWithDefaultApplication = [](const QUrl& file) { return platform::openWithDefaultApplication(file); };
    return launcher;
}

void ExternalEditorService::openWithDefaultApplications(const QList<QUrl>& files,
                                                        const std::function<void(const QString&)>& onError) const
{
    for (const QUrl& file : files) {
        if (launcher_.openWithDefaultApplication && launcher_.openWithDefaultApplication(file))
            continue;
        if (onError)
            onError(tr("Could not open %1.").arg(QFileInfo(file.toLocalFile()).fileName()));
        return;
    }
}

} // namespace vantrel
