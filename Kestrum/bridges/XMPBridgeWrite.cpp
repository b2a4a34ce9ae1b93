// Writing a document to a file: a whole sidecar packet for ".xmp" paths, the
// embedded XMP of any other file through the format's handler.

#include "Kestrum/bridges/XMPBridgeSupport.h"
#include "Kestrum/core/ExtendedAttributes.h"
#include "Kestrum/core/TemporarySibling.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace kestrum {
namespace {

using namespace xmpbridge;

constexpr char openFailure[] = "Could not open XMP sidecar for writing";
constexpr char writeFailure[] = "Could not write XMP sidecar data";

// The file a write to `path` replaces: the target of a symbolic link, so a
// linked sidecar is updated where it lives.
std::string resolvedTarget(const char* path)
{
    char resolved[PATH_MAX];
    if (::realpath(path, resolved))
        return resolved;
    return path;
}

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Creates a new hidden sibling of `target`, named as every temporary of
// ours is (TemporarySibling.h); the umask applies as for any new file.
// Returns the descriptor, or -1 with errno set.
int createSibling(const std::string& target, std::string& siblingPath)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        siblingPath = folderOf(target) + "/" + temporarySiblingName().toStdString();
        const int descriptor = ::open(siblingPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    return -1;
}

bool writeAll(int descriptor, const std::string& bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(descriptor, bytes.data() + written, bytes.size() - written);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        written += std::size_t(count);
    }
    return true;
}

// The packet replaces the sidecar atomically: it goes to a sibling file that
// is flushed and then renamed over the sidecar, which keeps its mode, owner
// and extended attributes. A sidecar that may not be written (write
// permission removed) is refused as an in-place open would refuse it.
bool writeSidecar(XmpPtr document, const char* path)
{
    std::string packet;
    if (!serializeDocument(document, packet))
        return false;

    errno = 0;
    const std::string target = resolvedTarget(path);
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        recordSystemError(openFailure, EISDIR);
        return false;
    }
    if (exists && ::access(target.c_str(), W_OK) != 0) {
        recordSystemError(openFailure, errno);
        return false;
    }

    std::string siblingPath;
    const int descriptor = createSibling(target, siblingPath);
    if (descriptor < 0) {
        recordSystemError(openFailure, errno);
        return false;
    }
    if (exists) {
        ::fchmod(descriptor, existing.st_mode & 07777);
        [[maybe_unused]] const int ignored = ::fchown(descriptor, existing.st_uid, existing.st_gid);
        ExtendedAttributes::ofPath(target.c_str()).applyToDescriptor(descriptor);
    }

    bool written = writeAll(descriptor, packet) && ::fsync(descriptor) == 0;
    int failure = written ? 0 : errno;
    if (::close(descriptor) != 0 && written) {
        written = false;
        failure = errno;
    }
    if (written && ::rename(siblingPath.c_str(), target.c_str()) != 0) {
        written = false;
        failure = errno;
    }
    if (!written) {
        ::unlink(siblingPath.c_str());
        recordSystemError(writeFailure, failure);
    }
    return written;
}

// The handler rewrites the file through a temporary copy; the original's
// mode, owner and extended attributes are put back on the new file.
void restoreFileAttributes(const char* path, const struct stat& before, const ExtendedAttributes& attributes)
{
    attributes.applyTo(path);
    struct stat after {};
    if (::stat(path, &after) != 0)
        return;
    if ((after.st_mode & 07777) != (before.st_mode & 07777))
        ::chmod(path, before.st_mode & 07777);
    if (after.st_uid != before.st_uid || after.st_gid != before.st_gid) {
        [[maybe_unused]] const int ignored = ::chown(path, before.st_uid, before.st_gid);
    }
}

bool writeEmbedded(XmpPtr document, const char* path)
{
    struct stat before {};
    const bool haveBefore = ::stat(path, &before) == 0;
    const ExtendedAttributes attributes = haveBefore ? ExtendedAttributes::ofPath(path) : ExtendedAttributes();

    XmpFilePtr file = xmp_files_new();
    if (!file) {
        recordFailure("XMP toolkit could not open the file for update");
        return false;
    }
    if (!xmp_files_open(file, path, XmpOpenFileOptions(XMP_OPEN_FORUPDATE | XMP_OPEN_USESMARTHANDLER))) {
        recordFailure("XMP toolkit could not open the file for update");
        xmp_files_free(file);
        return false;
    }
    if (!xmp_files_can_put_xmp(file, document)) {
        recordFailure("XMP toolkit cannot update metadata in this file");
        xmp_files_close(file, XMP_CLOSE_NOOPTION);
        xmp_files_free(file);
        return false;
    }
    if (!xmp_files_put_xmp(file, document)) {
        recordFailure("Unknown XMP toolkit write error");
        xmp_files_close(file, XMP_CLOSE_NOOPTION);
        xmp_files_free(file);
        return false;
    }
    if (!xmp_files_close(file, XMP_CLOSE_SAFEUPDATE)) {
        recordFailure("Unknown XMP toolkit write error");
        xmp_files_free(file);
        return false;
    }
    xmp_files_free(file);
    if (haveBefore)
        restoreFileAttributes(path, before, attributes);
    return true;
}

} // namespace

bool xmpBridgeWriteFile(XMPBridgeMeta* meta, const char* path)
{
    clearLastError();
    if (!meta || !path || !*path) {
        recordMessage("XMP write requires metadata and a destination path");
        return false;
    }
    if (!xmpBridgeEnsureInitialized()) {
        recordMessage("XMP toolkit initialization failed");
        return false;
    }
    const bool sidecar = isSidecarPath(path);
    try {
        if (sidecar)
            return writeSidecar(toolkitDocument(meta), path);
        // The handler serializes the document itself; the document is put
        // right afterwards, the file is not.
        std::string unused;
        return serializeKeepingTranslations(toolkitDocument(meta), unused, [&](XmpPtr document, std::string&) {
            return writeEmbedded(document, path);
        });
    } catch (const std::exception& error) {
        recordMessage(error.what());
    } catch (...) {
        recordMessage(sidecar ? "Unknown error writing XMP sidecar" : "Unknown XMP toolkit write error");
    }
    return false;
}

} // namespace kestrum
