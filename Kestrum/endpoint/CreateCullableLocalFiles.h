#pragma once

#include "Kestrum/model/MediaAssetSelection.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <vector>

namespace kestrum {

class CreateCullableRequest;

// The local files a create request makes its new item from.
struct CreateCullableLocalFiles {
    QString folderPath;    // standardized folder of the request's base URL
    QString baseName;      // the last path component of the base URL
    QStringList filePaths; // standardized, in the order taken

    // The candidates are `localAssetURLs` when given and not empty (each
    // must be an existing file in the folder of `localBaseURL` named after
    // its base name; duplicates dropped), else the regular, non-hidden files
    // of that folder (by name). A candidate is taken when it is a regular
    // file named after the base name with an extension of a known kind, and
    // `selection` selects it. Nothing when a listed file fails the folder
    // test or no file is taken: the request then fails with `notFound`.
    static std::optional<CreateCullableLocalFiles> take(const QUrl& localBaseURL,
                                                        const std::optional<std::vector<QUrl>>& localAssetURLs,
                                                        const MediaAssetSelection& selection);
    // The same for the request's base URL, listed files and selection.
    static std::optional<CreateCullableLocalFiles> take(const CreateCullableRequest& request);

    friend bool operator==(const CreateCullableLocalFiles&, const CreateCullableLocalFiles&) = default;
};

} // namespace kestrum
