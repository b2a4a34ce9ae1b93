#pragma once

#include "Kestrum/core/Json.h"
#include "app/keybindings/KeyGesture.h"

#include <QString>

#include <optional>

namespace vantrel {

// An external editor application the user set up: `bundleIdentifier` holds
// its desktop-file id ("org.gimp.GIMP.desktop"), `name` the entry's Name
// when it was added, `appPath` the desktop file as added (an editor stored
// without it is known by its id alone).
struct ExternalEditor {
    // Which file of an item the editor receives; stored as "raw" or
    // "processed".
    enum class FileTypePreference { preferRaw, preferProcessed };
    static QString storedText(FileTypePreference preference);
    // "Prefer RAW" or "Prefer JPEG".
    static QString label(FileTypePreference preference);

    // The older stored form of a shortcut, read but never written: the key
    // and the modifier flags of a key event (command 0x100000, shift
    // 0x20000, option 0x80000, control 0x40000; other bits ignored).
    struct LegacyKeyBinding {
        QString key;
        quint64 modifierFlags = 0;
        KeyGesture gesture() const;
    };

    QString bundleIdentifier;
    QString name;
    std::optional<QString> appPath;
    std::optional<KeyGesture> keyBinding;
    FileTypePreference fileTypePreference = FileTypePreference::preferRaw;

    // What operations find an editor by: its path when it has one, else its
    // id.
    QString identity() const { return appPath ? *appPath : bundleIdentifier; }

    friend bool operator==(const ExternalEditor&, const ExternalEditor&) = default;
};

// {"bundleIdentifier", "name", "appPath"?, "keyBinding"?, "fileTypePreference"}.
// A missing id or name throws; an unreadable binding or preference only
// loses that field (a legacy binding is read and converted).
void to_json(kestrum::Json& json, const ExternalEditor& editor);
void from_json(const kestrum::Json& json, ExternalEditor& editor);

} // namespace vantrel
