#include "Kestrum/renditions/TIFFJPEGStrip.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kestrum {

namespace {

enum Tag : uint16_t {
    bitsPerSample = 258,
    compression = 259,
    photometricInterpretation = 262,
    stripOffsets = 273,
    stripByteCounts = 279,
    planarConfiguration = 284,
    tileOffsets = 324,
    jpegTables = 347,
};

constexpr uint16_t compressionJPEG = 7;
constexpr uint16_t photometricBlackIsZero = 1;
constexpr uint16_t photometricYCbCr = 6;

class TIFFReader {
public:
    explicit TIFFReader(const QByteArray& bytes) : bytes_(bytes) {}

    bool readHeader(uint32_t& firstDirectory)
    {
        if (bytes_.size() < 8)
            return false;
        if (bytes_.startsWith("II"))
            bigEndian_ = false;
        else if (bytes_.startsWith("MM"))
            bigEndian_ = true;
        else
            return false;
        if (u16(2) != 42)
            return false;
        firstDirectory = u32(4);
        return true;
    }

    bool inRange(uint64_t offset, uint64_t length) const
    {
        return offset <= uint64_t(bytes_.size()) && length <= uint64_t(bytes_.size()) - offset;
    }

    uint16_t u16(uint64_t at) const
    {
        const auto b = [&](uint64_t i) { return uint16_t(uchar(bytes_[qsizetype(at + i)])); };
        return bigEndian_ ? uint16_t(b(0) << 8 | b(1)) : uint16_t(b(1) << 8 | b(0));
    }

    uint32_t u32(uint64_t at) const
    {
        const auto b = [&](uint64_t i) { return uint32_t(uchar(bytes_[qsizetype(at + i)])); };
        return bigEndian_ ? b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3) : b(3) << 24 | b(2) << 16 | b(1) << 8 | b(0);
    }

    const QByteArray& bytes() const { return bytes_; }

private:
    const QByteArray& bytes_;
    bool bigEndian_ = false;
};

struct Entry {
    uint16_t type = 0;
    uint32_t count = 0;
    uint64_t valueOffset = 0; // where the values are: in the entry, or where it points
};

uint32_t typeSize(uint16_t type)
{
    switch (type) {
    case 1: // BYTE
    case 2: // ASCII
    case 6: // SBYTE
    case 7: // UNDEFINED
        return 1;
    case 3: // SHORT
    case 8: // SSHORT
        return 2;
    case 4:  // LONG
    case 9:  // SLONG
    case 11: // FLOAT
        return 4;
    default:
        return 8;
    }
}

// The integer values of a SHORT or LONG entry; nothing for another type.
std::optional<std::vector<uint32_t>> integers(const TIFFReader& reader, const Entry& entry)
{
    if (entry.type != 3 && entry.type != 4)
        return std::nullopt;
    std::vector<uint32_t> values;
    values.reserve(entry.count);
    const uint32_t size = typeSize(entry.type);
    for (uint32_t i = 0; i < entry.count; ++i) {
        const uint64_t at = entry.valueOffset + uint64_t(i) * size;
        values.push_back(size == 2 ? reader.u16(at) : reader.u32(at));
    }
    return values;
}

std::optional<uint32_t> single(const TIFFReader& reader, const Entry& entry)
{
    const auto values = integers(reader, entry);
    if (!values || values->size() != 1)
        return std::nullopt;
    return values->front();
}

} // namespace

std::optional<QByteArray> tiffJPEGStrip(const QByteArray& tiff)
{
    TIFFReader reader(tiff);
    uint32_t directory = 0;
    if (!reader.readHeader(directory) || !reader.inRange(directory, 2))
        return std::nullopt;
    const uint16_t entryCount = reader.u16(directory);
    if (!reader.inRange(uint64_t(directory) + 2, uint64_t(entryCount) * 12))
        return std::nullopt;

    std::optional<Entry> found[4];
    enum { compressionIndex, photometricIndex, offsetsIndex, countsIndex };
    for (uint16_t i = 0; i < entryCount; ++i) {
        const uint64_t at = uint64_t(directory) + 2 + uint64_t(i) * 12;
        const uint16_t tag = reader.u16(at);
        Entry entry{reader.u16(at + 2), reader.u32(at + 4), 0};
        const uint64_t length = uint64_t(entry.count) * typeSize(entry.type);
        entry.valueOffset = length <= 4 ? at + 8 : reader.u32(at + 8);
        if (!reader.inRange(entry.valueOffset, length))
            return std::nullopt;
        switch (tag) {
        case compression:
            found[compressionIndex] = entry;
            break;
        case photometricInterpretation:
            found[photometricIndex] = entry;
            break;
        case stripOffsets:
            found[offsetsIndex] = entry;
            break;
        case stripByteCounts:
            found[countsIndex] = entry;
            break;
        case bitsPerSample: {
            const auto bits = integers(reader, entry);
            if (!bits || std::any_of(bits->cbegin(), bits->cend(), [](uint32_t b) { return b != 8; }))
                return std::nullopt;
            break;
        }
        case planarConfiguration:
            if (single(reader, entry) != 1u)
                return std::nullopt;
            break;
        case tileOffsets:
        case jpegTables:
            // Tiles, or strips that lean on tables kept elsewhere: not one
            // stream that decodes on its own.
            return std::nullopt;
        default:
            break;
        }
    }

    if (!found[compressionIndex] || single(reader, *found[compressionIndex]) != compressionJPEG)
        return std::nullopt;
    // A JPEG of RGB samples carries no sign of it that a plain JPEG decoder
    // would read: only YCbCr and grey streams decode the same outside the TIFF.
    if (found[photometricIndex]) {
        const auto photometric = single(reader, *found[photometricIndex]);
        if (photometric != photometricYCbCr && photometric != photometricBlackIsZero)
            return std::nullopt;
    }
    if (!found[offsetsIndex] || !found[countsIndex])
        return std::nullopt;
    const auto offset = single(reader, *found[offsetsIndex]);
    const auto length = single(reader, *found[countsIndex]);
    if (!offset || !length || *length < 4 || !reader.inRange(*offset, *length))
        return std::nullopt;
    QByteArray jpeg = tiff.mid(qsizetype(*offset), qsizetype(*length));
    if (uchar(jpeg[0]) != 0xFF || uchar(jpeg[1]) != 0xD8)
        return std::nullopt;
    return jpeg;
}

} // namespace kestrum
