#include "Kestrum/filesystem/RefsByFolder.h"

#include "Kestrum/filesystem/FilesystemPaths.h"
#include "Kestrum/model/PathText.h"

#include <QHash>

namespace kestrum {

std::vector<RefsByFolder> refsByFolder(const std::vector<CullableRef>& refs)
{
    std::vector<RefsByFolder> folders;
    QHash<QString, size_t> folderIndex;
    for (const CullableRef& ref : refs) {
        const std::optional<QString> path = localPathFromReferenceText(ref.rawValue);
        if (!path)
            continue;
        const QString folder = parentPath(*path);
        auto found = folderIndex.constFind(folder);
        if (found == folderIndex.cend()) {
            found = folderIndex.insert(folder, folders.size());
            folders.push_back(RefsByFolder{folder, {}});
        }
        folders[*found].items.emplace_back(ref, *path);
    }
    return folders;
}

} // namespace kestrum
