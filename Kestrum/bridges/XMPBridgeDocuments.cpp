// Starting the toolkit, and creating, parsing, reading, serializing and
// releasing documents.

#include "Kestrum/bridges/XMPBridgeSupport.h"
#include "Kestrum/bridges/XMPNamespaces.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <mutex>
#include <string>
#include <string_view>

namespace kestrum {
namespace {

using namespace xmpbridge;

bool startToolkit()
{
    // Core and file handlers start together.
    if (!xmp_init()) {
        xmp_terminate();
        return false;
    }
    // The prefix actually granted does not matter, and a failed registration
    // does not fail start-up: the namespace stays usable under any prefix.
    ToolkitString grantedPrefix;
    xmp_register_namespace(XMPNamespace::vantrel, XMPNamespace::vantrelPreferredPrefix, grantedPrefix.get());
    return true;
}

XmpPtr parsePacket(const char* bytes, std::size_t length)
{
    NestingScanner scanner;
    if (!scanner.feed(std::string_view(bytes, length)))
        return nullptr;
    XmpPtr document = xmp_new(bytes, length);
    restoreLoneTranslations(document, std::string_view(bytes, length));
    return document;
}

// The whole file as one packet; only for sidecar paths.
XMPBridgeMeta* readSidecarText(const char* path)
{
    // Only regular files: opening a named pipe would wait for a writer.
    std::error_code error;
    if (!isSidecarPath(path) || !std::filesystem::is_regular_file(path, error))
        return nullptr;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return nullptr;
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad() || bytes.empty())
        return nullptr;
    return bridgeHandle(parsePacket(bytes.data(), bytes.size()));
}

// Whether a handler's answer holds XMP: an XMP packet in the file, or
// properties the handler took from the file's other metadata. A JPEG with
// neither gives an empty document that counts as no XMP.
bool holdsXMP(XmpFilePtr file, XmpPtr document)
{
    ToolkitString packet;
    if (packet.get() && xmp_files_get_xmp_xmpstring(file, packet.get(), nullptr) && !packet.view().empty()) {
        restoreLoneTranslations(document, packet.view());
        return true;
    }
    XmpIteratorPtr iterator = xmp_iterator_new(document, nullptr, nullptr, XMP_ITER_PROPERTIES);
    if (!iterator)
        return false;
    ToolkitString schema, name, value;
    std::uint32_t options = 0;
    const bool hasNode = xmp_iterator_next(iterator, schema.get(), name.get(), value.get(), &options);
    xmp_iterator_free(iterator);
    return hasNode;
}

enum class HandlerRead { opened, notOpened, failed };

// Opens the file with one handler strategy and reads its XMP into `result`
// (left null when the file holds none).
HandlerRead readWithHandler(const char* path, XmpOpenFileOptions options, XmpPtr& result)
{
    XmpFilePtr file = xmp_files_new();
    if (!file)
        return HandlerRead::failed;
    if (!xmp_files_open(file, path, options)) {
        const bool raised = toolkitRaisedError();
        xmp_files_free(file);
        return raised ? HandlerRead::failed : HandlerRead::notOpened;
    }
    XmpPtr document = xmp_new_empty();
    bool failed = document == nullptr;
    bool found = false;
    if (document) {
        found = xmp_files_get_xmp(file, document);
        failed = !found && toolkitRaisedError();
        found = found && holdsXMP(file, document);
    }
    if (!xmp_files_close(file, XMP_CLOSE_NOOPTION))
        failed = true;
    xmp_files_free(file);
    if (failed || !found) {
        if (document)
            xmp_free(document);
        return failed ? HandlerRead::failed : HandlerRead::opened;
    }
    result = document;
    return HandlerRead::opened;
}

} // namespace

bool xmpBridgeEnsureInitialized()
{
    static std::once_flag once;
    static bool started = false;
    try {
        std::call_once(once, [] { started = startToolkit(); });
    } catch (...) {
        return false;
    }
    return started;
}

XMPBridgeMeta* xmpBridgeCreateMeta()
{
    try {
        if (!xmpBridgeEnsureInitialized())
            return nullptr;
        return bridgeHandle(xmp_new_empty());
    } catch (...) {
        return nullptr;
    }
}

XMPBridgeMeta* xmpBridgeParseMeta(const char* bytes, std::int64_t length)
{
    if (!bytes || length <= 0 || std::uint64_t(length) > std::numeric_limits<std::uint32_t>::max())
        return nullptr;
    try {
        if (!xmpBridgeEnsureInitialized())
            return nullptr;
        return bridgeHandle(parsePacket(bytes, std::size_t(length)));
    } catch (...) {
        return nullptr;
    }
}

XMPBridgeMeta* xmpBridgeReadFile(const char* path)
{
    if (!path || !*path)
        return nullptr;
    try {
        if (!xmpBridgeEnsureInitialized())
            return nullptr;
        // The format's own handler first; packet scanning only when no
        // handler takes the file.
        for (const auto options : {XmpOpenFileOptions(XMP_OPEN_READ | XMP_OPEN_USESMARTHANDLER),
                                   XmpOpenFileOptions(XMP_OPEN_READ | XMP_OPEN_USEPACKETSCANNING)}) {
            // Packet scanning parses the packets it finds while it opens the
            // file; a packet nested too deep for the parser is refused first.
            if ((options & XMP_OPEN_USEPACKETSCANNING) && fileNestsTooDeep(path))
                return nullptr;
            XmpPtr document = nullptr;
            switch (readWithHandler(path, options, document)) {
            case HandlerRead::failed:
                return nullptr;
            case HandlerRead::opened:
                return document ? bridgeHandle(document) : readSidecarText(path);
            case HandlerRead::notOpened:
                break;
            }
        }
        return readSidecarText(path);
    } catch (...) {
        return nullptr;
    }
}

char* xmpBridgeSerializeMeta(XMPBridgeMeta* meta)
{
    if (!meta)
        return nullptr;
    try {
        std::string packet;
        if (!serializeDocument(toolkitDocument(meta), packet))
            return nullptr;
        return copyText(packet);
    } catch (...) {
        recordMessage("Failed to serialize XMP");
        return nullptr;
    }
}

void xmpBridgeFreeMeta(XMPBridgeMeta* meta)
{
    if (meta)
        xmp_free(toolkitDocument(meta));
}

} // namespace kestrum
