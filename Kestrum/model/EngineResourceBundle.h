#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kestrum {

// The engine's resource bundle: a folder named "Kestrum_Kestrum.bundle",
// installed as <prefix>/share/vantrel/Kestrum_Kestrum.bundle and laid out the
// same way in the build tree (<build>/share/vantrel/…). It holds the folder
// "exiftool" with the ExifTool script "exiftool" (a link to the system's
// ExifTool, whose library Perl finds on its own include path).
class EngineResourceBundle {
public:
    static constexpr QLatin1String bundleName{"Kestrum_Kestrum.bundle"};
    // The interpreter the ExifTool script runs with.
    static constexpr QLatin1String exifToolInterpreterPath{"/usr/bin/perl"};

    // The bundle folder at `path`; nothing when there is no folder there.
    static std::shared_ptr<const EngineResourceBundle> open(const QString& path);

    // The folders that may hold the bundle, in lookup order, each given by
    // the system or skipped:
    //   1. the program's resource folder (<program folder>/../share/vantrel);
    //   2. the resource folder of the binary holding the engine's code: the
    //      build tree's share/vantrel when that binary lies in the build tree
    //      the engine was built in, else <its folder>/../share/vantrel;
    //   3. the program's own folder.
    static QStringList candidateFolders();

    // The bundle in the first candidate folder that holds one. When none
    // does, logs "unable to find bundle named Kestrum_Kestrum" and returns
    // nothing: the process goes on, and whatever needs a resource (ExifTool)
    // reports itself unavailable.
    static std::shared_ptr<const EngineResourceBundle> find(const QStringList& candidateFolders);

    const QString& path() const { return path_; }

    // The ExifTool script; nothing when it is missing (or its link dangles).
    std::optional<QString> exifToolScriptPath() const;

private:
    explicit EngineResourceBundle(QString path) : path_(std::move(path)) {}

    QString path_;
};

// The engine's resource bundle, looked up on first use (once, also under
// concurrent first uses) and the same for the life of the process; null when
// it is missing.
std::shared_ptr<const EngineResourceBundle> engineResourceBundle();

// The ExifTool script of the engine's bundle; nothing when the bundle or the
// script is missing, in which case ExifTool is unavailable.
std::optional<QString> engineExifToolScriptPath();

} // namespace kestrum
