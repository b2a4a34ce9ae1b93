#include "Kestrum/core/ExtendedAttributes.h"

#include <sys/xattr.h>

namespace kestrum {

namespace {

// Reads every attribute through `list(buffer, size)` and
// `get(name, buffer, size)`, which follow listxattr(2) and getxattr(2).
template <typename List, typename Get>
std::vector<std::pair<std::string, std::string>> readAttributes(List list, Get get)
{
    std::vector<std::pair<std::string, std::string>> entries;
    const ssize_t listSize = list(nullptr, 0);
    if (listSize <= 0)
        return entries;
    std::string names(std::size_t(listSize), '\0');
    const ssize_t listed = list(names.data(), names.size());
    if (listed <= 0)
        return entries;
    names.resize(std::size_t(listed));
    for (std::size_t at = 0; at < names.size();) {
        std::string name = names.c_str() + at;
        at += name.size() + 1;
        const ssize_t valueSize = name.empty() ? -1 : get(name.c_str(), nullptr, 0);
        if (valueSize < 0)
            continue;
        std::string value(std::size_t(valueSize), '\0');
        const ssize_t read = get(name.c_str(), value.data(), value.size());
        if (read < 0)
            continue;
        value.resize(std::size_t(read));
        entries.emplace_back(std::move(name), std::move(value));
    }
    return entries;
}

} // namespace

ExtendedAttributes ExtendedAttributes::ofPath(const char* path)
{
    ExtendedAttributes attributes;
    attributes.entries_ = readAttributes(
        [path](char* buffer, std::size_t size) { return ::listxattr(path, buffer, size); },
        [path](const char* name, void* buffer, std::size_t size) { return ::getxattr(path, name, buffer, size); });
    return attributes;
}

ExtendedAttributes ExtendedAttributes::ofDescriptor(int descriptor)
{
    ExtendedAttributes attributes;
    attributes.entries_ =
        readAttributes([descriptor](char* buffer, std::size_t size) { return ::flistxattr(descriptor, buffer, size); },
                       [descriptor](const char* name, void* buffer, std::size_t size) {
                           return ::fgetxattr(descriptor, name, buffer, size);
                       });
    return attributes;
}

void ExtendedAttributes::applyTo(const char* path) const
{
    for (const auto& [name, value] : entries_)
        (void)::setxattr(path, name.c_str(), value.data(), value.size(), 0);
}

void ExtendedAttributes::applyToDescriptor(int descriptor) const
{
    for (const auto& [name, value] : entries_)
        (void)::fsetxattr(descriptor, name.c_str(), value.data(), value.size(), 0);
}

} // namespace kestrum
