#pragma once

#include "Kestrum/model/PathText.h"
#include "Kestrum/model/WorkflowExtensionCaseOption.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

namespace kestrum {

// The names the files of one item get under a new base name. Each file
// keeps its suffix, the part of its name after the item's old base name
// (".CR3", ".CR3.xmp"), with the extension case applied; the new name is
// the base name followed by that suffix.
class ItemFileNames {
public:
    struct File {
        QString folderPath; // standardized
        QString suffix;     // with the extension case applied
        friend bool operator==(const File&, const File&) = default;
    };

    // What follows `oldBaseName` in `fileName` when the name begins with it
    // (a sidecar named after a RAW file keeps both extensions); otherwise a
    // dot followed by the name's extension.
    static QString suffix(QStringView fileName, QStringView oldBaseName);

    // An item renamed where it is: every file stays in its own folder, and
    // the item's own files never count as taken.
    static ItemFileNames inPlace(const QStringList& filePaths, QStringView oldBaseName,
                                 WorkflowExtensionCaseOption extensionCase);

    // Files (named by `fileNames`) that are written into one destination
    // folder, for a creation or a move.
    static ItemFileNames atDestination(const QStringList& fileNames, QStringView oldBaseName,
                                       const QString& destinationFolderPath, WorkflowExtensionCaseOption extensionCase);

    const std::vector<File>& files() const { return files_; }

    // The distinct folders the files go into, in file order.
    QStringList folderPaths() const;

    // The new name and path of file `index` under `baseName`.
    QString fileName(size_t index, const QString& baseName) const;
    QString filePath(size_t index, const QString& baseName) const;

    // Whether `baseName` is not empty and every new file name under it is
    // one plain name inside its folder: not "." or "..", without "/" or NUL.
    // A base name that fails this must not be used (it would name another
    // place).
    bool areUsable(const QString& baseName) const;

    // The name of the first file that, under `baseName`, would land on an
    // existing file-system entry other than one of the item's own files;
    // nothing when every new path is free.
    std::optional<QString> firstExistingFileName(const QString& baseName) const;

private:
    std::vector<File> files_;
    QSet<QString> ownPaths_; // standardized
};

} // namespace kestrum
