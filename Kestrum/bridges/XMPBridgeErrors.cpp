// The per-thread last error of the XMP bridge, and the text helpers.
//
// The toolkit's own error state holds only a numeric code, so the bridge
// keeps its record here: one code and one message per thread.

#include "Kestrum/bridges/XMPBridgeSupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kestrum {
namespace xmpbridge {
namespace {

struct LastError {
    std::int32_t code = 0;
    std::string message;
};

thread_local LastError lastError;

void record(std::int32_t code, const char* message) noexcept
{
    lastError.code = code;
    try {
        lastError.message = message;
    } catch (...) {
        lastError.message.clear();
    }
}

// strerror_r comes in two flavours; both give the system's text.
[[maybe_unused]] const char* systemText(int result, const char* buffer)
{
    return result == 0 ? buffer : "Unknown error";
}
[[maybe_unused]] const char* systemText(const char* result, const char*) { return result; }

} // namespace

void clearLastError() { record(0, ""); }

void recordMessage(const char* message)
{
    record(0, message && *message ? message : "Unknown error");
}

void recordSystemError(const char* message, int errorNumber)
{
    if (errorNumber == 0) {
        record(0, message);
        return;
    }
    char buffer[256] = {};
    const char* systemMessage = systemText(strerror_r(errorNumber, buffer, sizeof buffer), buffer);
    char text[512];
    std::snprintf(text, sizeof text, "%s: %s", message, systemMessage);
    record(errorNumber, text);
}

bool toolkitRaisedError() { return xmp_get_error() != 0; }

// The toolkit's message texts are not available through its C interface.
void recordToolkitError(int toolkitError) { record(-toolkitError, "XMP error"); }

void recordFailure(const char* fallbackMessage)
{
    const int toolkitError = xmp_get_error();
    if (toolkitError != 0)
        recordToolkitError(toolkitError);
    else
        recordMessage(fallbackMessage);
}

char* copyText(std::string_view text)
{
    auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (!copy)
        return nullptr;
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

} // namespace xmpbridge

std::int32_t xmpBridgeLastErrorCode() { return xmpbridge::lastError.code; }

char* xmpBridgeLastErrorMessage() { return xmpbridge::copyText(xmpbridge::lastError.message); }

void xmpBridgeFreeText(char* text) { std::free(text); }

} // namespace kestrum
