// Arrays, item qualifiers and language alternatives.

#include "Kestrum/bridges/XMPBridgeSupport.h"

#include <exempi/xmperrors.h>

namespace kestrum {

using namespace xmpbridge;

namespace {

std::int32_t countItems(XmpPtr document, const char* ns, const char* name)
{
    ToolkitString value;
    std::uint32_t options = 0;
    if (!value.get())
        return -1;
    if (!xmp_get_property(document, ns, name, value.get(), &options))
        return toolkitRaisedError() ? -1 : 0;
    if (!XMP_IS_PROP_ARRAY(options))
        return -1;
    XmpIteratorPtr iterator =
        xmp_iterator_new(document, ns, name, XmpIterOptions(XMP_ITER_JUSTCHILDREN | XMP_ITER_OMITQUALIFIERS));
    if (!iterator)
        return -1;
    ToolkitString schema, path, itemValue;
    std::int32_t count = 0;
    while (xmp_iterator_next(iterator, schema.get(), path.get(), itemValue.get(), &options))
        ++count;
    xmp_iterator_free(iterator);
    return count;
}

// Runs `body`; an exception gives `failure` and records `unknown`.
template <typename Result, typename Body>
Result recordingGuard(Result failure, const char* unknown, Body&& body) noexcept
{
    try {
        return body();
    } catch (...) {
        recordMessage(unknown);
        return failure;
    }
}

// The value at `path` as a new text. Null when it is missing, and when
// reading failed, recording the toolkit's error or else `unknown`.
char* copyValue(XmpPtr document, const char* ns, const char* path, const char* unknown)
{
    ToolkitString value;
    if (!value.get())
        return nullptr;
    if (!xmp_get_property(document, ns, path, value.get(), nullptr)) {
        // A missing value is no failure.
        if (toolkitRaisedError())
            recordFailure(unknown);
        return nullptr;
    }
    return copyText(value.view());
}

// Appends an item, creating the array with `arrayOptions` when it is
// missing; records the toolkit's error or else `unknown` on failure.
bool appendItem(XmpPtr document, const char* ns, const char* name, std::uint32_t arrayOptions, const char* value,
                std::uint32_t itemOptions, const char* unknown)
{
    if (xmp_append_array_item(document, ns, name, arrayOptions, value, itemOptions))
        return true;
    recordFailure(unknown);
    return false;
}

} // namespace

std::int32_t xmpBridgeCountArrayItems(XMPBridgeMeta* meta, const char* ns, const char* name)
{
    if (!validArguments(meta, ns, name))
        return -1;
    return guarded(std::int32_t(-1), [&] { return countItems(toolkitDocument(meta), ns, name); });
}

char* xmpBridgeGetArrayItem(XMPBridgeMeta* meta, const char* ns, const char* name, std::int32_t index)
{
    constexpr char unknown[] = "Unknown error copying array item";
    if (!validArguments(meta, ns, name) || index < 1)
        return nullptr;
    return recordingGuard<char*>(nullptr, unknown, [&] {
        return copyValue(toolkitDocument(meta), ns, arrayItemPath(name, index).c_str(), unknown);
    });
}

char* xmpBridgeGetArrayItemQualifier(XMPBridgeMeta* meta, const char* ns, const char* name, std::int32_t index,
                                     const char* qualifierNS, const char* qualifierName)
{
    constexpr char unknown[] = "Unknown error copying array item qualifier";
    if (!validArguments(meta, ns, name) || !qualifierNS || !qualifierName || index < 1)
        return nullptr;
    return recordingGuard<char*>(nullptr, unknown, [&]() -> char* {
        ToolkitString prefix;
        if (!prefix.get())
            return nullptr;
        if (!xmp_namespace_prefix(qualifierNS, prefix.get())) {
            // The toolkit cannot name a qualifier in an unregistered namespace.
            recordToolkitError(XMPErr_BadSchema);
            return nullptr;
        }
        // The registered prefix comes with its colon ("xml:").
        const std::string path = arrayItemPath(name, index) + "/?" + std::string(prefix.view()) + qualifierName;
        return copyValue(toolkitDocument(meta), ns, path.c_str(), unknown);
    });
}

char* xmpBridgeGetLocalizedText(XMPBridgeMeta* meta, const char* ns, const char* name, const char* genericLanguage,
                                const char* specificLanguage)
{
    if (!validArguments(meta, ns, name) || !genericLanguage || !specificLanguage)
        return nullptr;
    return guarded<char*>(nullptr, [&]() -> char* {
        ToolkitString actualLanguage, value;
        if (!actualLanguage.get() || !value.get())
            return nullptr;
        if (!xmp_get_localized_text(toolkitDocument(meta), ns, name, genericLanguage, specificLanguage,
                                    actualLanguage.get(), value.get(), nullptr))
            return nullptr;
        return copyText(value.view());
    });
}

bool xmpBridgeSetLocalizedText(XMPBridgeMeta* meta, const char* ns, const char* name, const char* genericLanguage,
                               const char* specificLanguage, const char* value)
{
    if (!validArguments(meta, ns, name) || !genericLanguage || !specificLanguage || !value)
        return false;
    return guarded(false, [&] {
        return xmp_set_localized_text(toolkitDocument(meta), ns, name, genericLanguage, specificLanguage, value, 0);
    });
}

bool xmpBridgeAppendLocalizedTextItem(XMPBridgeMeta* meta, const char* ns, const char* name, const char* language,
                                      const char* value)
{
    constexpr char unknown[] = "Unknown error appending localized text item";
    if (!validArguments(meta, ns, name) || !language || !value)
        return false;
    return recordingGuard(false, unknown, [&] {
        XmpPtr document = toolkitDocument(meta);
        if (!appendItem(document, ns, name, arrayFormOptions(3), value, 0, unknown))
            return false;
        // The item just appended is the last one: addressing it as such
        // keeps appending to a long alternative linear, where counting the
        // items first would not be.
        const std::string languagePath = std::string(name) + "[last()]/?xml:lang";
        if (!xmp_set_property(document, ns, languagePath.c_str(), language, 0)) {
            recordFailure(unknown);
            return false;
        }
        return true;
    });
}

bool xmpBridgeAppendArrayItem(XMPBridgeMeta* meta, const char* ns, const char* name, const char* value,
                              std::int32_t arrayKind)
{
    constexpr char unknown[] = "Unknown error appending string array item";
    if (!validArguments(meta, ns, name) || !value)
        return false;
    return recordingGuard(false, unknown, [&] {
        return appendItem(toolkitDocument(meta), ns, name, arrayFormOptions(arrayKind), value, 0, unknown);
    });
}

bool xmpBridgeAppendStructItem(XMPBridgeMeta* meta, const char* ns, const char* name, std::int32_t arrayKind)
{
    constexpr char unknown[] = "Unknown error appending struct array item";
    if (!validArguments(meta, ns, name))
        return false;
    return recordingGuard(false, unknown, [&] {
        return appendItem(toolkitDocument(meta), ns, name, arrayFormOptions(arrayKind), nullptr,
                          XMP_PROP_VALUE_IS_STRUCT, unknown);
    });
}

} // namespace kestrum
