#include "Kestrum/workflow/WorkflowMediaAssetSelection.h"

namespace kestrum {
namespace {

QSet<QString> lowerCased(const QSet<QString>& extensions)
{
    QSet<QString> out;
    out.reserve(extensions.size());
    for (const auto& extension : extensions)
        out.insert(extension.toLower());
    return out;
}

} // namespace

WorkflowMediaAssetSelection::WorkflowMediaAssetSelection(const QSet<QString>& fileExtensions,
                                                         const std::optional<QSet<QString>>& editedFileExtensions)
    : fileExtensions_(lowerCased(fileExtensions))
{
    if (editedFileExtensions)
        editedFileExtensions_ = lowerCased(*editedFileExtensions);
}

bool WorkflowMediaAssetSelection::matches(const std::optional<QString>& fileExtension, bool isEditedVersion) const
{
    if (!fileExtension)
        return false;
    const auto& set = isEditedVersion && editedFileExtensions_ ? *editedFileExtensions_ : fileExtensions_;
    return set.contains(fileExtension->toLower());
}

} // namespace kestrum
