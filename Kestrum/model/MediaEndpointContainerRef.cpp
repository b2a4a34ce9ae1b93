#include "Kestrum/model/MediaEndpointContainerRef.h"

#include "Kestrum/model/PathText.h"

#include <QFileInfo>

namespace kestrum {

MediaEndpointContainerRef folderContainerRef(const MediaEndpointID& endpointID, const QString& folderPath)
{
    return {endpointID, fileURLText(folderPath, true)};
}

std::optional<MediaEndpointContainerRef> enclosingFolderContainerRef(const MediaEndpointID& endpointID,
                                                                     QStringView fileURLText)
{
    const auto path = localPathFromFileURLText(fileURLText);
    if (!path)
        return std::nullopt;
    return folderContainerRef(endpointID, QFileInfo(*path).path());
}

} // namespace kestrum
