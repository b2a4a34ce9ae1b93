#pragma once

#include "Kestrum/metadata/VideoMetadataReadResult.h"

#include <QString>

#include <stop_token>

namespace kestrum {

// The capture data (as EXIF values: date taken, camera, pixel size, GPS
// position) and the technical facts of the video file at `path`, read with
// FFmpeg without decoding frames. Throws MediaEndpointReadError::unreadable
// when the file has no video track, CancellationError when `stop` is
// already triggered, and std::system_error (or std::runtime_error with
// FFmpeg's text) when the file cannot be opened as media.
VideoMetadataReadResult readVideoMetadata(const QString& path, const std::stop_token& stop = {});

} // namespace kestrum
