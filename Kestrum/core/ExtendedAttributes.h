#pragma once

// A file's extended attributes (its tags and label among them), carried from
// one file to another when a file is rewritten or copied.

#include <string>
#include <utility>
#include <vector>

namespace kestrum {

class ExtendedAttributes {
public:
    // The attributes of the file at `path` or open as `descriptor`; those
    // that cannot be read are left out.
    static ExtendedAttributes ofPath(const char* path);
    static ExtendedAttributes ofDescriptor(int descriptor);

    // Gives the file the attributes, as far as its file system takes them.
    void applyTo(const char* path) const;
    void applyToDescriptor(int descriptor) const;

    bool isEmpty() const { return entries_.empty(); }

private:
    std::vector<std::pair<std::string, std::string>> entries_; // name, value
};

} // namespace kestrum
