#pragma once

#include "persistence/records/KeybindingPresetRecord.h"

#include <QObject>

#include <vector>

namespace vantrel {

// The active keymap and the keymap presets: the built-in ones and the
// user's, which come from the database once it is open.
class KeybindingSettings : public QObject {
    Q_OBJECT

public:
    explicit KeybindingSettings(QObject* parent = nullptr);

    const std::vector<persistence::KeybindingPresetRecord>& userPresets() const { return userPresets_; }
    // Replaces the user presets (at start-up).
    virtual void setUserPresets(std::vector<persistence::KeybindingPresetRecord> presets);
    // Replaces the user presets after a sync pass; re-applies the active
    // preset when it was a user preset that disappeared.
    virtual void replaceUserPresets(std::vector<persistence::KeybindingPresetRecord> presets);

signals:
    void userPresetsChanged();

private:
    std::vector<persistence::KeybindingPresetRecord> userPresets_;
};

} // namespace vantrel
