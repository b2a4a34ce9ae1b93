#pragma once

#include "app/culling/ExternalEditor.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace kestrum {
class Preferences;
}

namespace vantrel {

// The external editor applications the user set up, and the opening of
// files with them or with their default applications. Created empty, then
// told to load the editors saved in the preferences.
class ExternalEditorService : public QObject {
    Q_OBJECT

public:
    // How applications are found and started; the default goes through the
    // desktop entries of the system (GIO). Tests install their own.
    struct Launcher {
        // The application registered for an editor, as a desktop-file id or
        // path; none when it is not installed.
        std::function<std::optional<QString>(const ExternalEditor&)> findApplication;
        // Opens all files with that application; an error text on failure.
        std::function<std::optional<QString>(const QString& application, const QList<QUrl>& files)> openWith;
        // Opens one file with its default application; false on failure.
        std::function<bool(const QUrl& file)> openWithDefaultApplication;
    };

    explicit ExternalEditorService(QObject* parent = nullptr);

    // Reads the saved editors; the editor list arrives with its settings.
    void loadSavedEditors(const kestrum::Preferences& preferences);
    bool hasLoadedSavedEditors() const { return hasLoadedSavedEditors_; }

    const Launcher& launcher() const { return launcher_; }
    void setLauncher(Launcher launcher) { launcher_ = std::move(launcher); }
    static Launcher systemLauncher();

    // Opens the files one by one with their default applications and stops
    // at the first that does not open, reporting "Could not open %@." with
    // its last path component.
    void openWithDefaultApplications(const QList<QUrl>& files,
                                     const std::function<void(const QString&)>& onError) const;

private:
    bool hasLoadedSavedEditors_ = false;
    Launcher launcher_;
};

} // namespace vantrel
