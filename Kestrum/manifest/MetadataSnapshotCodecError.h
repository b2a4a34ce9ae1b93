#pragma once

#include "Kestrum/core/Error.h"

#include <cstdint>

namespace kestrum {

// A manifest carried, or was to be written with, a schema version the codec
// does not support.
class MetadataSnapshotCodecError : public Error {
public:
    enum class Kind { unsupportedSchemaVersion };

    explicit MetadataSnapshotCodecError(std::int64_t version) : kind(Kind::unsupportedSchemaVersion), version(version)
    {
    }

    // "Velloset schema version 3 is not supported."
    QString message() const override;

    friend bool operator==(const MetadataSnapshotCodecError& a, const MetadataSnapshotCodecError& b)
    {
        return a.kind == b.kind && a.version == b.version;
    }

    Kind kind;
    std::int64_t version;
};

} // namespace kestrum
