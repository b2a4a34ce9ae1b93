#pragma once

// One LibRaw processor for the length of one call, closed when the handle
// goes, with what every user of LibRaw in the engine needs around it: a
// memory limit, cancellation through LibRaw's progress callback, the guard
// against damaged files that declare more pixels than they can hold, and
// a checked wrapping of LibRaw's bitmaps.

#include "Kestrum/metadata/EXIFOrientation.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <libraw/libraw.h>

#include <functional>
#include <memory>
#include <optional>

namespace kestrum {

// Frees an image LibRaw made in memory (a thumbnail or a developed image).
struct LibRawProcessedImageDeleter {
    void operator()(libraw_processed_image_t* image) const { libraw_dcraw_clear_mem(image); }
};
using LibRawProcessedImage = std::unique_ptr<libraw_processed_image_t, LibRawProcessedImageDeleter>;

class LibRawHandle {
public:
    // The most memory LibRaw may take for a file's raw data. A 150-megapixel
    // sensor needs some 300 MB; a damaged file declaring absurd dimensions
    // is refused rather than filling memory.
    static constexpr unsigned memoryLimitMegabytes = 768;

    // A new processor (libraw_init with flags 0) with the memory limit set.
    // `isCancelled`, when given, is polled by LibRaw's progress callback,
    // which stops the work under way once it answers true; it must stay
    // callable for the handle's life.
    explicit LibRawHandle(std::function<bool()> isCancelled = {});
    // Takes over a processor made elsewhere (nothing is changed on it).
    explicit LibRawHandle(libraw_data_t* data);
    ~LibRawHandle();
    LibRawHandle(const LibRawHandle&) = delete;
    LibRawHandle& operator=(const LibRawHandle&) = delete;

    // Whether LibRaw could make a processor.
    explicit operator bool() const { return data_ != nullptr; }
    libraw_data_t* get() const { return data_; }
    libraw_data_t* operator->() const { return data_; }

    // libraw_open_file on the local file at `path`; LibRaw's result code.
    int open(const QString& path);

    // Whether the file opened can hold the raw data it declares: its size is
    // compared with the raw width × height at the declared bit depth (for
    // compressed data, allowing a compression far beyond what cameras
    // reach). A damaged file declaring tens of thousands of pixels per side
    // in a few kilobytes fails this and must not be unpacked.
    bool rawDataFitsFile() const;

    // The image's width and height from LibRaw's size information; nothing
    // when either is 0 or nothing is open.
    std::optional<QSize> sourcePixelSize() const;

    // The orientation of LibRaw's flip value: 0 normal, 3 rotate180,
    // 5 rotate90CCW, 6 rotate90CW; nothing for any other value.
    std::optional<EXIFOrientation> flipOrientation() const;
    static std::optional<EXIFOrientation> orientationOfFlip(int flip);

    // The pixels of a bitmap LibRaw made (a thumbnail or a developed image)
    // as an sRGB image of its own, after checking that the data holds
    // height rows of width × colours samples of 8 or 16 bits with 1 or 3
    // colours; a null image otherwise. 16-bit samples become 8-bit.
    static QImage bitmapImage(const libraw_processed_image_t& bitmap);

private:
    static int progressCallback(void* context, enum LibRaw_progress stage, int iteration, int expected);

    libraw_data_t* data_ = nullptr;
    std::function<bool()> isCancelled_;
    qint64 fileSize_ = -1;
};

} // namespace kestrum
