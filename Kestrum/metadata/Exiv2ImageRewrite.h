#pragma once

// The in-process way of rewriting an image file's metadata, over exiv2: the
// file is read into memory, exiv2 changes the metadata of that copy (the
// image data is copied as it is, never decoded or re-encoded), the result is
// written to a sibling temporary file, and that file replaces the original.
// The original is never written into: it is untouched when anything fails
// before the final replacement, and the temporary file is removed in every
// outcome.
//
// exiv2 writes only formats whose containers it handles safely: JPEG, PNG,
// WebP and plain TIFF. It never writes RAW files (several makers' notes get
// corrupted) and cannot write HEIF; those take the ExifTool paths.

#include <QString>
#include <QStringView>
#include <QUrl>

#include <functional>

namespace Exiv2 {
class Image;
}

namespace kestrum {

struct Exiv2ImageRewrite {
    QUrl file;
    QUrl temporaryFile;
    // Judges the opened image before its metadata is read; throws to refuse
    // it. Runs under the exiv2 lock.
    std::function<void(const Exiv2::Image&)> checkFormat;
    // Changes the image's metadata once it is read; throws to give up. Runs
    // under the exiv2 lock.
    std::function<void(Exiv2::Image&)> edit;
    // The text of `writeFailed` when exiv2 gives none.
    QString writeFailureFallback;

    // Throws ImageIOEXIFWriterError: `unreadableSource` when the file cannot
    // be read or is in no format exiv2 knows, `unavailableMetadata` when its
    // metadata cannot be parsed, `writeFailed` when exiv2 fails or the
    // temporary file cannot be created or written (then with the system's
    // reason as its text and the std::system_error nested in it); the
    // callbacks' errors unchanged; and std::filesystem::filesystem_error from
    // the replacement.
    void perform() const;
};

// Whether exiv2 may write metadata into `image`, a file with the path
// extension `extension`: JPEG, PNG and WebP content, and TIFF content named
// ".tif" or ".tiff" (RAW formats built on TIFF have other extensions); never
// a file with a RAW extension. Call under the exiv2 lock.
bool isExiv2WritableFormat(const Exiv2::Image& image, QStringView extension);

// Whether the path extension alone rules the file out: RAW and HEIF-family
// extensions (compared in lower case).
bool isExiv2ExcludedExtension(QStringView extension);

} // namespace kestrum
