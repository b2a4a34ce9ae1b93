#include "Kestrum/model/ItemFileNames.h"

#include "Kestrum/core/TextCompare.h"
#include "Kestrum/model/PathText.h"

#include <QDir>
#include <QFileInfo>

namespace kestrum {

QString ItemFileNames::suffix(QStringView fileName, QStringView oldBaseName)
{
    if (fileName.startsWith(oldBaseName))
        return fileName.mid(oldBaseName.size()).toString();
    // The same prefix test by canonical equivalence.
    const QString composedName = toNFC(fileName.toString());
    const QString composedBase = toNFC(oldBaseName.toString());
    if (composedName.startsWith(composedBase))
        return composedName.mid(composedBase.size());
    return u'.' + pathExtension(fileName);
}

ItemFileNames ItemFileNames::inPlace(const QStringList& filePaths, QStringView oldBaseName,
                                     WorkflowExtensionCaseOption extensionCase)
{
    ItemFileNames names;
    for (const QString& path : filePaths) {
        const QString standardized = standardizedPath(path);
        const QFileInfo info(standardized);
        names.files_.push_back(
            {info.path(), applyingExtensionCase(suffix(info.fileName(), oldBaseName), extensionCase)});
        names.ownPaths_.insert(standardized);
    }
    return names;
}

ItemFileNames ItemFileNames::atDestination(const QStringList& fileNames, QStringView oldBaseName,
                                           const QString& destinationFolderPath,
                                           WorkflowExtensionCaseOption extensionCase)
{
    ItemFileNames names;
    const QString folder = standardizedPath(destinationFolderPath);
    for (const QString& name : fileNames)
        names.files_.push_back({folder, applyingExtensionCase(suffix(name, oldBaseName), extensionCase)});
    return names;
}

QStringList ItemFileNames::folderPaths() const
{
    QStringList folders;
    for (const File& file : files_) {
        if (!folders.contains(file.folderPath))
            folders.append(file.folderPath);
    }
    return folders;
}

QString ItemFileNames::fileName(size_t index, const QString& baseName) const
{
    return baseName + files_.at(index).suffix;
}

QString ItemFileNames::filePath(size_t index, const QString& baseName) const
{
    return QDir(files_.at(index).folderPath).filePath(fileName(index, baseName));
}

bool ItemFileNames::areUsable(const QString& baseName) const
{
    if (baseName.isEmpty())
        return false;
    for (size_t index = 0; index < files_.size(); ++index) {
        const QString name = fileName(index, baseName);
        if (name == u"." || name == u".." || name.contains(u'/') || name.contains(QChar(u'\0')))
            return false;
    }
    return true;
}

std::optional<QString> ItemFileNames::firstExistingFileName(const QString& baseName) const
{
    for (size_t index = 0; index < files_.size(); ++index) {
        const QString path = standardizedPath(filePath(index, baseName));
        if (ownPaths_.contains(path))
            continue;
        const QFileInfo info(path);
        // A dangling symbolic link still occupies the name.
        if (info.exists() || info.isSymLink())
            return fileName(index, baseName);
    }
    return std::nullopt;
}

} // namespace kestrum
