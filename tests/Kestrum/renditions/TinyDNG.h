#pragma once

// A tiny linear (already demosaiced) DNG written byte by byte, small enough to
// make in every test: a gradient (or one flat colour) in 16-bit RGB, a capture
// date in its EXIF directory, and optionally a JPEG preview in its second
// directory, where cameras keep their thumbnail.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace kestrum::test {

struct TinyDNGOptions {
    int width = 48;
    int height = 32;
    QString dateTimeOriginal = QStringLiteral("2024:05:06 14:03:22");
    std::optional<QString> offsetTimeOriginal = QStringLiteral("+02:00");
    std::optional<QByteArray> previewJPEG = std::nullopt; // a JPEG embedded as the thumbnail
    std::optional<QColor> fill = std::nullopt;            // one flat colour instead of the gradient
    uint16_t orientation = 1;                             // the main directory's Orientation
    // A second, larger JPEG preview in a sub-directory of the main one, where
    // cameras keep their full-size preview.
    std::optional<QByteArray> subIFDPreviewJPEG = std::nullopt;
    // Without pixel data the file only declares its size, as a damaged or
    // cut file does; it stays small whatever the size.
    bool pixelData = true;
    // The main image's compression: 1 (none), or 7 (lossless JPEG) to make
    // a file whose pixels LibRaw reads through its JPEG decoder.
    uint16_t compression = 1;
    // Without its DNG version the file is a TIFF-structured RAW of a camera
    // LibRaw does not know, which LibRaw refuses ("Unsupported file
    // format") while exiv2 still lists its previews.
    bool dngVersion = true;
};

// A small JPEG of `width` x `height` pixels in one colour.
inline QByteArray tinyJPEG(int width = 16, int height = 12, QColor color = Qt::red)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

class TinyTIFFWriter {
public:
    enum Type : uint16_t { byte = 1, ascii = 2, shortType = 3, longType = 4, srational = 10 };
    struct Entry {
        uint16_t tag;
        uint16_t type;
        uint32_t count;
        QByteArray data; // little-endian values
    };

    static QByteArray u16(uint16_t v)
    {
        const char bytes[2] = {char(v & 0xFF), char(v >> 8)};
        return QByteArray(bytes, 2);
    }
    static QByteArray u32(uint32_t v)
    {
        const char bytes[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
        return QByteArray(bytes, 4);
    }
    static Entry shortEntry(uint16_t tag, std::vector<uint16_t> values)
    {
        QByteArray data;
        for (auto v : values)
            data += u16(v);
        return {tag, shortType, uint32_t(values.size()), data};
    }
    static Entry longEntry(uint16_t tag, uint32_t value) { return {tag, longType, 1, u32(value)}; }
    static Entry asciiEntry(uint16_t tag, const QString& text)
    {
        QByteArray data = text.toLatin1();
        data.append('\0');
        return {tag, ascii, uint32_t(data.size()), data};
    }

    // Writes one directory at the end of `file` (entries sorted by tag) and
    // returns its offset. Values longer than four bytes go after it.
    // `patches` receives the file offsets of each entry's value field.
    static uint32_t writeIFD(QByteArray& file, std::vector<Entry> entries, uint32_t nextIFD,
                             std::vector<uint32_t>* valueFieldOffsets = nullptr)
    {
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
        if (file.size() % 2)
            file.append('\0');
        const uint32_t start = uint32_t(file.size());
        uint32_t dataOffset = start + 2 + uint32_t(entries.size()) * 12 + 4;
        QByteArray table = u16(uint16_t(entries.size()));
        QByteArray data;
        for (const Entry& entry : entries) {
            table += u16(entry.tag) + u16(entry.type) + u32(entry.count);
            if (valueFieldOffsets)
                valueFieldOffsets->push_back(start + uint32_t(table.size()));
            if (entry.data.size() <= 4) {
                table += entry.data + QByteArray(4 - entry.data.size(), '\0');
            } else {
                table += u32(dataOffset + uint32_t(data.size()));
                data += entry.data;
                if (data.size() % 2)
                    data.append('\0');
            }
        }
        table += u32(nextIFD);
        file += table + data;
        return start;
    }

    static void patch32(QByteArray& file, uint32_t at, uint32_t value)
    {
        const QByteArray bytes = u32(value);
        for (int i = 0; i < 4; ++i)
            file[at + i] = bytes[i];
    }
};

inline QByteArray tinyDNG(const TinyDNGOptions& options = {})
{
    using W = TinyTIFFWriter;
    QByteArray file = QByteArray("II") + W::u16(42) + W::u32(0);

    uint32_t previewOffset = 0;
    if (options.previewJPEG) {
        previewOffset = uint32_t(file.size());
        file += *options.previewJPEG;
    }

    uint32_t subPreviewOffset = 0;
    if (options.subIFDPreviewJPEG) {
        if (file.size() % 2)
            file.append('\0');
        subPreviewOffset = uint32_t(file.size());
        file += *options.subIFDPreviewJPEG;
    }

    std::vector<W::Entry> exif{W::asciiEntry(36867, options.dateTimeOriginal)};
    if (options.offsetTimeOriginal)
        exif.push_back(W::asciiEntry(36881, *options.offsetTimeOriginal));
    const uint32_t exifIFD = W::writeIFD(file, exif, 0);

    uint32_t thumbnailIFD = 0;
    if (options.previewJPEG)
        thumbnailIFD = W::writeIFD(file,
                                   {W::longEntry(254, 1), W::shortEntry(259, {6}), W::longEntry(513, previewOffset),
                                    W::longEntry(514, uint32_t(options.previewJPEG->size()))},
                                   0);

    uint32_t subIFD = 0;
    if (options.subIFDPreviewJPEG) {
        const QImage decoded = QImage::fromData(*options.subIFDPreviewJPEG);
        subIFD = W::writeIFD(file,
                             {W::longEntry(254, 1), W::longEntry(256, uint32_t(decoded.width())),
                              W::longEntry(257, uint32_t(decoded.height())), W::shortEntry(258, {8, 8, 8}),
                              W::shortEntry(259, {7}), W::shortEntry(262, {6}), W::longEntry(273, subPreviewOffset),
                              W::shortEntry(277, {3}), W::longEntry(278, uint32_t(decoded.height())),
                              W::longEntry(279, uint32_t(options.subIFDPreviewJPEG->size()))},
                             0);
    }

    QByteArray identity;
    for (int i = 0; i < 9; ++i)
        identity += W::u32(i % 4 == 0 ? 1 : 0) + W::u32(1);
    std::vector<W::Entry> main{
        W::longEntry(254, 0),
        W::longEntry(256, uint32_t(options.width)),
        W::longEntry(257, uint32_t(options.height)),
        W::shortEntry(258, {16, 16, 16}),
        W::shortEntry(259, {options.compression}),
        W::shortEntry(262, {34892}),
        W::asciiEntry(271, QStringLiteral("Kestrum")),
        W::asciiEntry(272, QStringLiteral("Test Camera")),
        W::longEntry(273, 0), // the pixels' offset, filled below
        W::shortEntry(274, {options.orientation}),
        W::shortEntry(277, {3}),
        W::longEntry(278, uint32_t(options.height)),
        W::longEntry(279, uint32_t(options.width * options.height * 6)),
        W::shortEntry(284, {1}),
        W::asciiEntry(306, options.dateTimeOriginal),
        W::longEntry(34665, exifIFD),
        W::asciiEntry(50708, QStringLiteral("Kestrum Test Camera")),
        {50721, W::srational, 9, identity},
        W::shortEntry(50778, {21}),
    };
    if (options.dngVersion)
        main.push_back({50706, W::byte, 4, QByteArray("\x01\x04\x00\x00", 4)});
    if (subIFD)
        main.push_back(W::longEntry(330, subIFD));
    std::vector<uint32_t> valueFields;
    const uint32_t mainIFD = W::writeIFD(file, main, thumbnailIFD, &valueFields);
    W::patch32(file, 4, mainIFD);

    // Pixel data last, so that a file cut short keeps its directories: a
    // gradient so that a decoder has something to show.
    const size_t stripOffsetField =
        size_t(std::count_if(main.cbegin(), main.cend(), [](const W::Entry& entry) { return entry.tag < 273; }));
    if (file.size() % 2)
        file.append('\0');
    W::patch32(file, valueFields[stripOffsetField], uint32_t(file.size()));
    if (!options.pixelData)
        return file;
    for (int y = 0; y < options.height; ++y)
        for (int x = 0; x < options.width; ++x) {
            if (options.fill) {
                file += W::u16(uint16_t(options.fill->red() * 257));
                file += W::u16(uint16_t(options.fill->green() * 257));
                file += W::u16(uint16_t(options.fill->blue() * 257));
                continue;
            }
            file += W::u16(uint16_t(x * 65535 / std::max(1, options.width - 1)));
            file += W::u16(uint16_t(y * 65535 / std::max(1, options.height - 1)));
            file += W::u16(uint16_t(30000));
        }
    return file;
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace kestrum::test
