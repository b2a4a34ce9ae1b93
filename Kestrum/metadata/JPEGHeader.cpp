#include "Kestrum/metadata/JPEGHeader.h"

#include <QIODevice>

#include <algorithm>

namespace kestrum {

namespace {

constexpr int jpegSOS = 0xda;
constexpr int jpegEOI = 0xd9;
constexpr qint64 jpegReadChunk = 64 * 1024;

// Markers that stand alone, without a length: TEM, RST0–RST7 and SOI.
bool isStandaloneMarker(int marker)
{
    return marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8);
}

// The bytes of a stream as far as they were read, and a position in them.
class JPEGStreamCursor {
public:
    explicit JPEGStreamCursor(QIODevice& device) : device_(device) {}

    // The next byte, or -1 at the end of the stream.
    int next()
    {
        if (!ensure(1))
            return -1;
        return static_cast<unsigned char>(bytes_[position_++]);
    }

    // Moves `count` bytes on; false when the stream ends before.
    bool skip(qint64 count)
    {
        if (!ensure(count))
            return false;
        position_ += qsizetype(count);
        return true;
    }

    qint64 position() const { return position_; }

    // The bytes up to the current position.
    QByteArray take()
    {
        bytes_.truncate(position_);
        return std::move(bytes_);
    }

    // Every byte read, once the stream ended.
    QByteArray takeAll() { return std::move(bytes_); }

private:
    // Whether `count` bytes past the position were read (reading on when not).
    bool ensure(qint64 count)
    {
        while (bytes_.size() - position_ < count) {
            const qint64 wanted = std::max(jpegReadChunk, count - (bytes_.size() - position_));
            const qsizetype before = bytes_.size();
            bytes_.resize(before + qsizetype(wanted));
            const qint64 got = device_.read(bytes_.data() + before, wanted);
            bytes_.resize(before + qsizetype(std::max<qint64>(got, 0)));
            if (got <= 0)
                return false;
        }
        return true;
    }

    QIODevice& device_;
    QByteArray bytes_;
    qsizetype position_ = 0;
};

bool startsEXV(JPEGStreamCursor& cursor)
{
    for (const char expected : {'E', 'x', 'i', 'v', '2'}) {
        if (cursor.next() != expected)
            return false;
    }
    return true;
}

} // namespace

JPEGHeader JPEGHeader::read(QIODevice& device, Limits limits)
{
    JPEGStreamCursor cursor(device);
    if (cursor.next() != 0xff)
        return {Outcome::notJPEG, {}};
    const int start = cursor.next();
    if (start != 0xd8 && (start != 0x01 || !startsEXV(cursor)))
        return {Outcome::notJPEG, {}};

    for (;;) {
        if (cursor.position() > limits.headerSize)
            return {Outcome::broken, {}};
        // The next marker: 0xFF, any number of fill bytes 0xFF, and its code.
        // Stray bytes before it are tolerated within the same bound.
        qint64 skipped = 0;
        int byte = cursor.next();
        int marker = -1;
        while (marker < 0) {
            if (byte < 0)
                return {Outcome::read, cursor.take()};
            if (byte == 0xff) {
                byte = cursor.next();
                if (byte >= 0 && byte != 0xff && byte != 0x00)
                    marker = byte;
            } else {
                byte = cursor.next();
            }
            if (marker < 0 && ++skipped > limits.markerSearch)
                return {Outcome::broken, {}};
        }
        if (marker == jpegSOS || marker == jpegEOI)
            return {Outcome::read, cursor.take()};
        if (isStandaloneMarker(marker))
            continue;

        const int high = cursor.next();
        const int low = cursor.next();
        if (low < 0)
            return {Outcome::read, cursor.take()};
        const int length = (high << 8) | low;
        if (length < 2)
            return {Outcome::broken, {}};
        if (cursor.position() + length - 2 > limits.headerSize)
            return {Outcome::broken, {}};
        if (!cursor.skip(length - 2))
            return {Outcome::read, cursor.takeAll()};
    }
}

} // namespace kestrum
