#include "Kestrum/filesystem/FilesystemTrashFailure.h"

#include "Kestrum/core/ErrorChain.h"
#include "Kestrum/model/PathText.h"

#include <QStringList>

namespace kestrum {

FilesystemTrashFailure::FilesystemTrashFailure(QString failedSourceURL, std::exception_ptr underlyingError,
                                               std::vector<QString> restoredSourceURLs,
                                               std::vector<FilesystemTrashRestoreFailure> restoreFailures)
    : failedSourceURL(std::move(failedSourceURL)), underlyingError(std::move(underlyingError)),
      restoredSourceURLs(std::move(restoredSourceURLs)), restoreFailures(std::move(restoreFailures))
{
}

QString FilesystemTrashFailure::message() const
{
    QString text = QStringLiteral("Could not move ") + lastPathComponent(failedSourceURL) +
                   QStringLiteral(" to Trash: ") + errorDescription(underlyingError);
    if (!restoreFailures.empty()) {
        QStringList names;
        for (const FilesystemTrashRestoreFailure& failure : restoreFailures)
            names.append(lastPathComponent(failure.sourceURL));
        text += QStringLiteral(" Some files could not be restored: ") + names.join(QStringLiteral(", ")) + u'.';
    } else if (!restoredSourceURLs.empty()) {
        text += QStringLiteral(" Files moved earlier in this item were restored.");
    }
    return text;
}

QString FilesystemTrashResultURLMissingError::message() const
{
    return QStringLiteral("The system did not return the item's location in Trash.");
}

} // namespace kestrum
