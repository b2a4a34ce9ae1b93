#pragma once

// What exiv2 reads an image from, prepared before the exiv2 lock is taken
// so that one file's reading does not hold up the readers of others.
//
// exiv2 searches for each next JPEG marker byte by byte: a file with none
// where one must be (a large file of zeros after its start marker) costs
// as long as the file is large, all under the process-wide lock. A JPEG's
// (or EXV's) header is therefore walked here, outside the lock and within
// bounds (JPEGHeader), and exiv2 reads that header from memory; exiv2 stops
// at the image data in any case. A JPEG whose header breaks off is
// unreadable and reaches exiv2 not at all. Other formats, which exiv2
// walks by lengths and offsets, are read by exiv2 from the file itself.
//
//     const Exiv2Input input = Exiv2Input::ofFile(path);
//     if (input.isUnreadable())
//         ...;
//     withExiv2([&] {
//         auto image = Exiv2::ImageFactory::open(Exiv2::BasicIo::AutoPtr(input.io().release()));
//         ...
//     });
//
// The input must outlive every image opened from its I/O objects.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

namespace Exiv2 {
class BasicIo;
}

namespace kestrum {

class Exiv2Input {
public:
    // The local file at `localPath` (not a special file: the caller checks).
    static Exiv2Input ofFile(const QString& localPath);
    // Bytes in memory, which must outlive the input.
    static Exiv2Input ofBytes(QByteArrayView bytes);

    // The image's structure is broken where exiv2 would search on without
    // bound; io() gives nothing.
    bool isUnreadable() const { return unreadable_; }

    // A new I/O object over the input for Exiv2::ImageFactory::open; null
    // when the input is unreadable. Call inside withExiv2().
    std::unique_ptr<Exiv2::BasicIo> io() const;

private:
    Exiv2Input() = default;

    enum class Source { file, fileHeader, bytes };

    Source source_ = Source::file;
    QString path_;         // the file, read by exiv2 itself when the source is `file`
    QByteArray header_;    // the file's JPEG header, of the source `fileHeader`
    QByteArrayView bytes_; // the bytes in memory (or their JPEG header), of the source `bytes`
    bool unreadable_ = false;
};

} // namespace kestrum
