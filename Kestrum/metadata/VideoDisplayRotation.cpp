#include "Kestrum/metadata/VideoDisplayRotation.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

#include <cmath>
#include <cstdint>

namespace kestrum {

double videoDisplayRotation(const AVStream& stream)
{
    size_t size = 0;
    const uint8_t* matrix = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (!matrix || size < 9 * sizeof(int32_t))
        return 0;
    const double rotation = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    return std::isnan(rotation) ? 0 : rotation;
}

} // namespace kestrum
