#pragma once

// Shared helpers of the XMP bridge's implementation files. Not for use
// outside Kestrum/bridges: it brings in the toolkit's C header.

#include "Kestrum/bridges/XMPBridge.h"

#include <exempi/xmp.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kestrum::xmpbridge {

inline XmpPtr toolkitDocument(XMPBridgeMeta* meta)
{
    return reinterpret_cast<XmpPtr>(meta);
}
inline XMPBridgeMeta* bridgeHandle(XmpPtr document)
{
    return reinterpret_cast<XMPBridgeMeta*>(document);
}

// A toolkit string, freed on scope exit.
class ToolkitString {
public:
    ToolkitString() : string_(xmp_string_new()) {}
    ~ToolkitString()
    {
        if (string_)
            xmp_string_free(string_);
    }
    ToolkitString(const ToolkitString&) = delete;
    ToolkitString& operator=(const ToolkitString&) = delete;

    XmpStringPtr get() const { return string_; }
    std::string_view view() const
    {
        return string_ ? std::string_view(xmp_string_cstr(string_), xmp_string_len(string_)) : std::string_view();
    }

private:
    XmpStringPtr string_;
};

// Runs `body`, turning any exception into `failure`: no bridge function lets
// an exception escape.
template <typename Result, typename Body> Result guarded(Result failure, Body&& body) noexcept
{
    try {
        return body();
    } catch (...) {
        return failure;
    }
}

inline bool validArguments(XMPBridgeMeta* meta, const char* ns, const char* name)
{
    return meta && ns && name;
}

// --- The calling thread's last error ---------------------------------------

void clearLastError();
// A failure of the bridge itself: code 0 and `message`.
void recordMessage(const char* message);
// A sidecar file error: the code is `errorNumber`; when it is not 0 the
// message ends with ": " and the system's text for it.
void recordSystemError(const char* message, int errorNumber);
// The failure of the toolkit call just made on this thread: its error
// identifier and message when the toolkit raised one, else `fallbackMessage`.
void recordFailure(const char* fallbackMessage);
// A toolkit error, given as the toolkit's C interface reports it (the
// negated identifier); the recorded code is the identifier.
void recordToolkitError(int toolkitError);
// Whether the toolkit call just made on this thread raised an error.
bool toolkitRaisedError();

// --- Texts -------------------------------------------------------------------

// A malloc'ed, NUL-terminated copy released by xmpBridgeFreeText; null when
// memory runs out.
char* copyText(std::string_view text);

// --- Paths and arrays --------------------------------------------------------

// Whether the path's last four characters are ".xmp" in any letter case.
bool isSidecarPath(std::string_view path);

// "Name[index]".
std::string arrayItemPath(std::string_view arrayName, std::int32_t index);

// The toolkit's array form options for a bridge array kind.
std::uint32_t arrayFormOptions(std::int32_t arrayKind);

// --- Nesting -----------------------------------------------------------------

// Follows the element nesting of XML text fed in pieces, from its markup
// alone: start tags open a level, end tags close one; empty-element tags,
// comments, processing instructions, CDATA sections and declarations do
// neither, and quoted attribute values may hold '>'. The toolkit builds and
// walks its tree recursively, so a packet nested some ten thousand levels
// deep overflows a worker thread's stack; real packets stay below twenty.
class NestingScanner {
public:
    static constexpr int defaultLimit = 256;
    explicit NestingScanner(int limit = defaultLimit) : limit_(limit) {}

    // False once the nesting has gone deeper than the limit.
    bool feed(std::string_view bytes);

private:
    enum class State {
        text,
        markupStart,
        bang,
        commentStart,
        comment,
        characterData,
        instruction,
        declaration,
        endTag,
        startTag
    };
    void endStartTag();

    int limit_;
    int depth_ = 0;
    State state_ = State::text;
    char quote_ = 0;    // inside a start tag: the open quote, if any
    char previous_ = 0; // inside a start tag: the character before the current one
    int trailing_ = 0;  // how many characters of a closing "-->", "]]>" or "?>" were just seen
};

// Whether an XMP packet of the file (the text between a packet header and
// its trailer, which is what packet scanning parses) nests elements deeper
// than the default limit; read in pieces, never whole. False when it is no
// regular file or cannot be read.
bool fileNestsTooDeep(const char* path);

// --- Parsed documents ----------------------------------------------------------

// The toolkit's parser and serializer give the one translation of a
// language alternative that holds a default text and one translation the
// default's text.

// Sets each such translation of `document` back to its text in `packet`, the
// text `document` was parsed from.
void restoreLoneTranslations(XmpPtr document, std::string_view packet) noexcept;

// Runs `serialize` (a toolkit call that serializes `document`, into `packet`
// or into a file), then puts each such translation back into the document
// and into `packet`.
bool serializeKeepingTranslations(XmpPtr document, std::string& packet,
                                  const std::function<bool(XmpPtr, std::string&)>& serialize);

// Serializes with the default packet form (wrapper, writeable, default
// padding). Records "Failed to serialize XMP" or the toolkit's error.
bool serializeDocument(XmpPtr document, std::string& packet);

} // namespace kestrum::xmpbridge
