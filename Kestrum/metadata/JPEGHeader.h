#pragma once

// The leading part of a JPEG stream that holds its metadata: the start
// marker and every segment up to the start of the image data (the SOS
// marker) or the end of the image, read by walking the segments by their
// lengths.
//
// A marker must follow each segment. Readers that search for it byte by
// byte take as long as the file is large when none comes (a file of zeros
// after its start marker); here the search gives up after a bounded number
// of bytes, and so does a header that grows past a bound. Fill bytes (0xFF)
// before a marker and a few stray bytes between segments, as some writers
// leave them, count towards the bound and are kept. A stream that ends
// before its image data gives what it holds.
//
// EXV files (exiv2's metadata container: 0xFF 0x01 "Exiv2" and JPEG
// segments) are walked the same way.

#include <QByteArray>

class QIODevice;

namespace kestrum {

class JPEGHeader {
public:
    enum class Outcome {
        notJPEG, // the stream does not start as a JPEG (or EXV) does; nothing was kept
        read,    // bytes() holds the stream up to and including the SOS or EOI marker, or all of it
        broken,  // a marker was not found where one must be, or a segment is malformed or past the bound
    };

    struct Limits {
        qint64 markerSearch = 1 << 20; // bytes (fill and stray bytes) skipped before a marker
        qint64 headerSize = 64 << 20;  // bytes of the whole header
    };

    // Reads from the current position of `device`, open for reading.
    static JPEGHeader read(QIODevice& device, Limits limits);
    static JPEGHeader read(QIODevice& device) { return read(device, Limits{}); }

    Outcome outcome() const { return outcome_; }
    // The bytes read, when the outcome is `read`.
    const QByteArray& bytes() const { return bytes_; }

private:
    JPEGHeader(Outcome outcome, QByteArray bytes) : outcome_(outcome), bytes_(std::move(bytes)) {}

    Outcome outcome_;
    QByteArray bytes_;
};

} // namespace kestrum
