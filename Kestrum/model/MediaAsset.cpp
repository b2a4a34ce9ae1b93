#include "Kestrum/model/MediaAsset.h"

#include "Kestrum/core/CanonicalText.h"
#include "Kestrum/model/PathText.h"

#include <utility>

namespace kestrum {

namespace {

// The extension a name yields, or "" when it yields none.
QString extensionOfName(const QString& name)
{
    if (const auto urlPath = urlReferencePath(name)) {
        QString extension = pathExtension(*urlPath);
        if (!extension.isEmpty())
            return extension;
    }
    return pathExtension(name);
}

} // namespace

MediaAsset::MediaAsset(MediaAssetRef ref, MediaAssetKind kind, std::optional<QString> displayName,
                       const std::optional<QString>& fileExtension, std::optional<qint64> byteSize,
                       bool isUserImmutable, QStringList finderTagNames, std::optional<qint64> finderLabelNumber,
                       std::optional<QDateTime> creationDate, std::optional<QDateTime> modificationDate)
    : ref(std::move(ref)), kind(kind), displayName(std::move(displayName)), byteSize(byteSize),
      isUserImmutable(isUserImmutable), finderTagNames(std::move(finderTagNames)), finderLabelNumber(finderLabelNumber),
      creationDate(std::move(creationDate)), modificationDate(std::move(modificationDate))
{
    this->fileExtension = normalizedFileExtension(fileExtension);
    if (!this->fileExtension)
        this->fileExtension = inferredFileExtension(this->displayName, this->ref.rawValue);
}

std::optional<QString> MediaAsset::normalizedFileExtension(const std::optional<QString>& extension)
{
    if (!extension)
        return std::nullopt;
    const QString trimmed = extension->trimmed();
    qsizetype start = 0;
    while (start < trimmed.size() && trimmed.at(start) == u'.')
        ++start;
    if (start == trimmed.size())
        return std::nullopt;
    return trimmed.mid(start);
}

std::optional<QString> MediaAsset::inferredFileExtension(const std::optional<QString>& first,
                                                         const std::optional<QString>& second)
{
    for (const auto* name : {&first, &second}) {
        if (!*name)
            continue;
        QString extension = extensionOfName(**name);
        if (!extension.isEmpty())
            return normalizedFileExtension(extension);
    }
    return std::nullopt;
}

bool operator==(const MediaAsset& a, const MediaAsset& b)
{
    return a.ref == b.ref && a.kind == b.kind && canonicallyEqual(a.displayName, b.displayName) &&
           canonicallyEqual(a.fileExtension, b.fileExtension) && a.byteSize == b.byteSize &&
           a.isUserImmutable == b.isUserImmutable && canonicallyEqual(a.finderTagNames, b.finderTagNames) &&
           a.finderLabelNumber == b.finderLabelNumber && a.creationDate == b.creationDate &&
           a.modificationDate == b.modificationDate;
}

} // namespace kestrum
