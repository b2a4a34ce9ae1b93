#pragma once

// An open LibRaw processor, closed when the handle goes.

#include <libraw/libraw.h>

#include <memory>

namespace kestrum {

struct LibRawCloser {
    void operator()(libraw_data_t* data) const { libraw_close(data); }
};

using LibRawHandle = std::unique_ptr<libraw_data_t, LibRawCloser>;

} // namespace kestrum
