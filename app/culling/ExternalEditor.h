#pragma once

#include <QString>

#include <optional>

namespace vantrel {

// An external editor application the user set up: `bundleIdentifier` holds
// its desktop-file id ("org.gimp.GIMP.desktop"), `name` the entry's Name,
// `appPath` an explicit executable or desktop file when one was chosen.
struct ExternalEditor {
    enum class FileTypePreference { preferRaw, preferProcessed };

    QString bundleIdentifier;
    QString name;
    std::optional<QString> appPath;
    std::optional<QString> keyBinding;
    FileTypePreference fileTypePreference = FileTypePreference::preferRaw;

    friend bool operator==(const ExternalEditor&, const ExternalEditor&) = default;
};

} // namespace vantrel
