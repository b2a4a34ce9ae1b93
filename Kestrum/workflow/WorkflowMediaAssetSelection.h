#pragma once

#include <QSet>
#include <QString>

#include <optional>

namespace kestrum {

// A workflow's choice of an item's files by extension. Both sets are kept
// lower-cased; edited versions of photo-library items use
// `editedFileExtensions` when it is present.
class WorkflowMediaAssetSelection {
public:
    explicit WorkflowMediaAssetSelection(const QSet<QString>& fileExtensions,
                                         const std::optional<QSet<QString>>& editedFileExtensions = std::nullopt);

    const QSet<QString>& fileExtensions() const { return fileExtensions_; }
    const std::optional<QSet<QString>>& editedFileExtensions() const { return editedFileExtensions_; }

    // Whether a file with that extension (any letter case) of the original
    // or of the edited version is taken; a file without extension never is.
    bool matches(const std::optional<QString>& fileExtension, bool isEditedVersion = false) const;

    friend bool operator==(const WorkflowMediaAssetSelection&, const WorkflowMediaAssetSelection&) = default;

private:
    QSet<QString> fileExtensions_;
    std::optional<QSet<QString>> editedFileExtensions_;
};

} // namespace kestrum
