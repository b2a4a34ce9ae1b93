#include "Kestrum/filesystem/DirectoryListing.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <system_error>

namespace kestrum {

std::vector<DirectoryEntry> listDirectory(const QString& folder, bool includeHidden)
{
    const QByteArray encoded = QFile::encodeName(folder);
    std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir(encoded.constData()), ::closedir);
    if (!directory)
        throw std::system_error(errno, std::generic_category(), encoded.toStdString());
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    std::vector<DirectoryEntry> entries;
    errno = 0;
    while (const dirent* entry = ::readdir(directory.get())) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (!includeHidden || name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        DirectoryEntry listed;
        listed.name = QFile::decodeName(name);
        // A name that is not valid UTF-8 decodes lossily: its text names
        // another file, or none. Such an entry cannot be read or changed
        // through its path, so it is not listed.
        if (listed.name.contains(QChar::ReplacementCharacter) && QFile::encodeName(listed.name) != name) {
            errno = 0;
            continue;
        }
        listed.path = prefix + listed.name;
        if (entry->d_type == DT_DIR) {
            listed.isDirectory = true;
        } else if (entry->d_type == DT_UNKNOWN) {
            struct stat status {};
            listed.isDirectory =
                ::fstatat(::dirfd(directory.get()), name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode);
        }
        entries.push_back(std::move(listed));
        errno = 0;
    }
    if (errno != 0)
        throw std::system_error(errno, std::generic_category(), encoded.toStdString());
    return entries;
}

bool isExistingDirectory(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace kestrum
