#pragma once

namespace kestrum {

// The build tree the engine was compiled in; defined in a file the build
// generates, so that no other source carries the absolute path.
const char* engineBuildTreeRoot();

} // namespace kestrum
