#pragma once

// A tiny linear DNG (demosaiced RGB, 8 bits, uncompressed) made at test
// time, of one flat colour: enough for the RAW library to open and develop,
// with no preview inside, or with `thumbnail` (JPEG bytes) as the
// thumbnail in its second directory.

#include <QByteArray>
#include <QFile>
#include <QSize>
#include <QString>

#include <cstdint>
#include <vector>

namespace kestrum::test {

inline bool writeLinearDNG(const QString& path, QSize size, uint8_t red, uint8_t green, uint8_t blue,
                           const QByteArray& thumbnail = {})
{
    struct Entry {
        uint16_t tag;
        uint16_t type; // 1 BYTE, 2 ASCII, 3 SHORT, 4 LONG, 10 SRATIONAL
        uint32_t count;
        QByteArray data; // little-endian values
    };
    const auto u16 = [](uint16_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); };
    const auto u32 = [](uint32_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
    const auto text = [](const char* s) { return QByteArray(s, int(strlen(s)) + 1); };
    const uint32_t w = uint32_t(size.width()), h = uint32_t(size.height());
    QByteArray pixels;
    for (uint32_t i = 0; i < w * h; ++i)
        pixels.append(char(red)).append(char(green)).append(char(blue));
    QByteArray identity;
    for (int i = 0; i < 9; ++i)
        identity += u32(uint32_t(i % 4 == 0 ? 1 : 0)) + u32(1);
    std::vector<Entry> entries{
        {254, 4, 1, u32(0)},          {256, 4, 1, u32(w)},
        {257, 4, 1, u32(h)},          {258, 3, 3, u16(8) + u16(8) + u16(8)},
        {259, 3, 1, u16(1)},          {262, 3, 1, u16(34892)},
        {271, 2, 8, text("Kestrel")}, {272, 2, 5, text("Test")},
        {273, 4, 1, QByteArray()}, // the strip offset, filled below
        {274, 3, 1, u16(1)},          {277, 3, 1, u16(3)},
        {278, 4, 1, u32(h)},          {279, 4, 1, u32(uint32_t(pixels.size()))},
        {284, 3, 1, u16(1)},          {50706, 1, 4, QByteArray("\x01\x04\x00\x00", 4)},
        {50708, 2, 5, text("Test")},  {50721, 10, 9, identity},
        {50778, 3, 1, u16(21)},
    };
    const uint32_t ifdOffset = 8;
    const uint32_t ifdSize = 2 + uint32_t(entries.size()) * 12 + 4;
    uint32_t extraOffset = ifdOffset + ifdSize;
    QByteArray extra;
    QByteArray ifd = u16(uint16_t(entries.size()));
    uint32_t dataOffset = extraOffset;
    for (const Entry& entry : entries) {
        if (entry.data.size() > 4)
            dataOffset += uint32_t(entry.data.size() + (entry.data.size() & 1));
    }
    for (Entry& entry : entries) {
        if (entry.tag == 273)
            entry.data = u32(dataOffset);
        ifd += u16(entry.tag) + u16(entry.type) + u32(entry.count);
        if (entry.data.size() <= 4) {
            ifd += entry.data + QByteArray(4 - entry.data.size(), '\0');
        } else {
            ifd += u32(extraOffset + uint32_t(extra.size()));
            extra += entry.data;
            if (extra.size() & 1)
                extra += '\0';
        }
    }
    QByteArray tail;
    if (thumbnail.isEmpty()) {
        ifd += u32(0);
    } else {
        // IFD1 after the pixels: a JPEG thumbnail by offset and length.
        const uint32_t ifd1Offset = dataOffset + uint32_t(pixels.size());
        const uint32_t jpegOffset = ifd1Offset + 2 + 3 * 12 + 4;
        ifd += u32(ifd1Offset);
        tail = u16(3) + u16(259) + u16(3) + u32(1) + u16(6) + u16(0) + u16(513) + u16(4) + u32(1) + u32(jpegOffset) +
               u16(514) + u16(4) + u32(1) + u32(uint32_t(thumbnail.size())) + u32(0) + thumbnail;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QByteArray("II*\0", 4) + u32(ifdOffset) + ifd + extra + pixels + tail);
    return true;
}

} // namespace kestrum::test
