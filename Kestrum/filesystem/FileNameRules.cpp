#include "Kestrum/filesystem/FileNameRules.h"

#include "Kestrum/filesystem/CanonicalFileURL.h"
#include "Kestrum/filesystem/FilesystemPaths.h"
#include "Kestrum/model/CompanionFiles.h"
#include "Kestrum/model/MediaAssetKind.h"
#include "Kestrum/model/MediaAssetSelection.h"
#include "Kestrum/model/MediaFileTypes.h"
#include "Kestrum/model/PathText.h"
#include "Kestrum/model/WorkflowExtensionCaseOption.h"
#include "Kestrum/renditions/ImageAssetPreference.h"

#include <QSet>

namespace kestrum {

namespace {

std::optional<QString> extensionOrNothing(const QString& path)
{
    QString extension = pathExtension(path);
    if (extension.isEmpty())
        return std::nullopt;
    return extension;
}

} // namespace

MediaAssetKind mediaAssetKindOfPath(QStringView path)
{
    return mediaAssetKindFromFileExtension(pathExtension(path));
}

QString mediaStemURL(const QString& path)
{
    const MediaAssetKind lastKind = mediaAssetKindOfPath(path);
    const QString stem = deletingPathExtension(path);
    if (isSidecarKind(lastKind) && isPrimaryKind(mediaAssetKindOfPath(stem)))
        return deletingPathExtension(stem);
    return stem;
}

QHash<QString, QStringList> groupedByMediaStem(const QStringList& paths)
{
    QHash<QString, QStringList> groups;
    groups.reserve(paths.size());
    for (const QString& path : paths)
        groups[mediaStemURL(path)].append(path);
    return groups;
}

std::optional<QStringList> validatedSiblingURLs(const QString& basePath, const std::optional<QStringList>& paths)
{
    if (!paths)
        return std::nullopt;
    const QString expected = childPath(resolvedFileURL(parentPath(basePath)), lastPathComponent(basePath));
    QStringList kept;
    QSet<QString> seen;
    for (const QString& path : *paths) {
        if (!path.startsWith(u'/') || !fileExists(path))
            return QStringList();
        const QString stem = mediaStemURL(path);
        if (childPath(resolvedFileURL(parentPath(stem)), lastPathComponent(stem)) != expected)
            return QStringList();
        const QString standardized = standardizedPath(path);
        if (seen.contains(standardized))
            continue;
        seen.insert(standardized);
        kept.append(path);
    }
    return kept;
}

QString renamedFileName(const QString& currentName, const QString& newBaseName,
                        WorkflowExtensionCaseOption extensionCase)
{
    const QString stemName = lastPathComponent(mediaStemURL(currentName));
    QString suffix;
    if (currentName.startsWith(stemName))
        suffix = currentName.mid(stemName.size());
    else
        suffix = u'.' + pathExtension(currentName);
    switch (extensionCase) {
    case WorkflowExtensionCaseOption::preserve:
        break;
    case WorkflowExtensionCaseOption::lowercase:
        suffix = suffix.toLower();
        break;
    case WorkflowExtensionCaseOption::uppercase:
        suffix = suffix.toUpper();
        break;
    }
    return newBaseName + suffix;
}

QStringList imageFilesByPreference(const QStringList& paths, ImageAssetPreference preference)
{
    QStringList raw;
    QStringList processed;
    for (const QString& path : paths) {
        switch (mediaAssetKindOfPath(path)) {
        case MediaAssetKind::raw:
            raw.append(path);
            break;
        case MediaAssetKind::processed:
            processed.append(path);
            break;
        default:
            break;
        }
    }
    switch (preference) {
    case ImageAssetPreference::rawThenProcessed:
        return raw + processed;
    case ImageAssetPreference::rawOnly:
        return raw;
    case ImageAssetPreference::processedOnly:
        return processed;
    case ImageAssetPreference::processedThenRaw:
    case ImageAssetPreference::currentVersion:
    case ImageAssetPreference::originalVersion:
        break;
    }
    return processed + raw;
}

QStringList selectedAssetURLs(const QStringList& paths, const MediaAssetSelection& selection)
{
    const auto matches = [&](const QString& path) {
        return selection.selects(mediaAssetKindOfPath(path), extensionOrNothing(path));
    };
    bool hasMedia = false;
    bool everyMediaMatches = true;
    for (const QString& path : paths) {
        if (isPrimaryKind(mediaAssetKindOfPath(path))) {
            hasMedia = true;
            everyMediaMatches = everyMediaMatches && matches(path);
        }
    }
    everyMediaMatches = hasMedia && everyMediaMatches;

    QStringList chosen;
    for (const QString& path : paths) {
        if (matches(path)) {
            chosen.append(path);
            continue;
        }
        if (mediaAssetKindOfPath(path) != MediaAssetKind::companion)
            continue;
        if (const std::optional<QString> inner = companionPrimaryExtension(path)) {
            if (selection.selects(mediaAssetKindFromFileExtension(*inner), *inner))
                chosen.append(path);
        } else if (everyMediaMatches) {
            chosen.append(path);
        }
    }
    return chosen;
}

} // namespace kestrum
