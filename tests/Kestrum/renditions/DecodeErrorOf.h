#pragma once

#include "Kestrum/renditions/ImageRenditionDecodeError.h"

#include <optional>

namespace kestrum::test {

// The kind of ImageRenditionDecodeError `work` throws; nothing when it
// throws none.
template <typename Work> std::optional<ImageRenditionDecodeError::Kind> decodeErrorOf(Work&& work)
{
    try {
        work();
    } catch (const ImageRenditionDecodeError& error) {
        return error.kind;
    }
    return std::nullopt;
}

} // namespace kestrum::test
