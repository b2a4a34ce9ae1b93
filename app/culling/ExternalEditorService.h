#pragma once

#include <QObject>

#include <memory>

namespace kestrum {
class Preferences;
}

namespace vantrel {

// The external editor applications the user set up. Created empty, then
// told to load the editors saved in the preferences.
class ExternalEditorService : public QObject {
    Q_OBJECT

public:
    explicit ExternalEditorService(QObject* parent = nullptr);

    // Reads the saved editors; the editor list arrives with its settings.
    void loadSavedEditors(const kestrum::Preferences& preferences);
    bool hasLoadedSavedEditors() const { return hasLoadedSavedEditors_; }

private:
    bool hasLoadedSavedEditors_ = false;
};

} // namespace vantrel
