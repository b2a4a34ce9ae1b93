#include "Kestrum/bridges/XMPBridgeSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace kestrum::xmpbridge {

bool NestingScanner::feed(std::string_view bytes)
{
    for (const char c : bytes) {
        // UTF-16 and UTF-32 text interleaves its markup with NUL bytes.
        if (c == '\0')
            continue;
        switch (state_) {
        case State::text:
            if (c == '<')
                state_ = State::markupStart;
            break;
        case State::markupStart:
            if (c == '!') {
                state_ = State::bang;
            } else if (c == '?') {
                state_ = State::instruction;
            } else if (c == '/') {
                --depth_;
                state_ = State::endTag;
            } else {
                quote_ = 0;
                previous_ = c;
                state_ = State::startTag;
                if (c == '>')
                    endStartTag();
            }
            break;
        case State::bang:
            state_ = c == '-' ? State::commentStart : c == '[' ? State::characterData : State::declaration;
            if (c == '>')
                state_ = State::text;
            break;
        case State::commentStart:
            state_ = c == '-' ? State::comment : State::declaration;
            if (c == '>')
                state_ = State::text;
            break;
        case State::comment:
            // Ends at "-->".
            if (c == '>' && trailing_ == 2)
                state_ = State::text;
            trailing_ = c == '-' ? std::min(trailing_ + 1, 2) : 0;
            break;
        case State::characterData:
            // Ends at "]]>".
            if (c == '>' && trailing_ == 2)
                state_ = State::text;
            trailing_ = c == ']' ? std::min(trailing_ + 1, 2) : 0;
            break;
        case State::instruction:
            if (c == '>' && trailing_ == 1)
                state_ = State::text;
            trailing_ = c == '?' ? 1 : 0;
            break;
        case State::declaration:
        case State::endTag:
            if (c == '>')
                state_ = State::text;
            break;
        case State::startTag:
            if (quote_) {
                if (c == quote_)
                    quote_ = 0;
            } else if (c == '"' || c == '\'') {
                quote_ = c;
            } else if (c == '>') {
                endStartTag();
                break;
            }
            previous_ = c;
            break;
        }
        if (state_ != State::comment && state_ != State::characterData && state_ != State::instruction)
            trailing_ = 0;
        if (depth_ > limit_)
            return false;
    }
    return true;
}

void NestingScanner::endStartTag()
{
    // An empty-element tag ("<a/>") opens no level.
    if (previous_ != '/')
        ++depth_;
    state_ = State::text;
}

bool fileNestsTooDeep(const char* path)
{
    // Only regular files: opening a named pipe would wait for a writer.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    // The packet scanner hands the toolkit's parser only the text between a
    // packet header and its trailer; the bytes around packets (image data,
    // which holds '<' and '>' bytes at random) are never parsed.
    constexpr std::string_view header = "<?xpacket begin=";
    constexpr std::string_view trailer = "<?xpacket end=";
    bool insidePacket = false;
    std::size_t matched = 0;
    NestingScanner scanner;
    std::vector<char> buffer(1 << 20);
    while (file) {
        file.read(buffer.data(), std::streamsize(buffer.size()));
        for (const char c : std::string_view(buffer.data(), std::size_t(file.gcount()))) {
            // UTF-16 and UTF-32 packets interleave their markup with NUL bytes.
            if (c == '\0')
                continue;
            if (insidePacket && !scanner.feed(std::string_view(&c, 1)))
                return true;
            const std::string_view marker = insidePacket ? trailer : header;
            matched = c == marker[matched] ? matched + 1 : c == marker[0] ? 1 : 0;
            if (matched == marker.size()) {
                insidePacket = !insidePacket;
                matched = 0;
                if (insidePacket)
                    scanner = NestingScanner();
            }
        }
    }
    return false;
}

} // namespace kestrum::xmpbridge
