// Simple and typed property access.

#include "Kestrum/bridges/XMPBridgeSupport.h"

namespace kestrum {

using namespace xmpbridge;

char* xmpBridgeGetProperty(XMPBridgeMeta* meta, const char* ns, const char* name)
{
    if (!validArguments(meta, ns, name))
        return nullptr;
    return guarded<char*>(nullptr, [&]() -> char* {
        ToolkitString value;
        if (!value.get() || !xmp_get_property(toolkitDocument(meta), ns, name, value.get(), nullptr))
            return nullptr;
        return copyText(value.view());
    });
}

bool xmpBridgeGetBool(XMPBridgeMeta* meta, const char* ns, const char* name, bool* out)
{
    if (!validArguments(meta, ns, name) || !out)
        return false;
    return guarded(false, [&] {
        bool value = false;
        if (!xmp_get_property_bool(toolkitDocument(meta), ns, name, &value, nullptr))
            return false;
        *out = value;
        return true;
    });
}

bool xmpBridgeGetInt(XMPBridgeMeta* meta, const char* ns, const char* name, std::int64_t* out)
{
    if (!validArguments(meta, ns, name) || !out)
        return false;
    return guarded(false, [&] {
        std::int64_t value = 0;
        if (!xmp_get_property_int64(toolkitDocument(meta), ns, name, &value, nullptr))
            return false;
        *out = value;
        return true;
    });
}

bool xmpBridgeGetDouble(XMPBridgeMeta* meta, const char* ns, const char* name, double* out)
{
    if (!validArguments(meta, ns, name) || !out)
        return false;
    return guarded(false, [&] {
        double value = 0;
        if (!xmp_get_property_float(toolkitDocument(meta), ns, name, &value, nullptr))
            return false;
        *out = value;
        return true;
    });
}

bool xmpBridgeSetProperty(XMPBridgeMeta* meta, const char* ns, const char* name, const char* value)
{
    if (!validArguments(meta, ns, name) || !value)
        return false;
    return guarded(false, [&] { return xmp_set_property(toolkitDocument(meta), ns, name, value, 0); });
}

bool xmpBridgeSetBool(XMPBridgeMeta* meta, const char* ns, const char* name, bool value)
{
    if (!validArguments(meta, ns, name))
        return false;
    return guarded(false, [&] { return xmp_set_property_bool(toolkitDocument(meta), ns, name, value, 0); });
}

bool xmpBridgeSetInt(XMPBridgeMeta* meta, const char* ns, const char* name, std::int64_t value)
{
    if (!validArguments(meta, ns, name))
        return false;
    return guarded(false, [&] { return xmp_set_property_int64(toolkitDocument(meta), ns, name, value, 0); });
}

bool xmpBridgeSetDouble(XMPBridgeMeta* meta, const char* ns, const char* name, double value)
{
    if (!validArguments(meta, ns, name))
        return false;
    return guarded(false, [&] { return xmp_set_property_float(toolkitDocument(meta), ns, name, value, 0); });
}

bool xmpBridgeDeleteProperty(XMPBridgeMeta* meta, const char* ns, const char* name)
{
    if (!validArguments(meta, ns, name))
        return false;
    return guarded(false, [&] { return xmp_delete_property(toolkitDocument(meta), ns, name); });
}

} // namespace kestrum
