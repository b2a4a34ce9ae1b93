#pragma once

struct AVStream;

namespace kestrum {

// The counter-clockwise rotation in degrees that a video stream's display
// matrix asks for (phones record upright video sideways and say so here);
// 0 without a matrix or with one that is no rotation.
double videoDisplayRotation(const AVStream& stream);

} // namespace kestrum
