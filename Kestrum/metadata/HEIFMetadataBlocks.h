#pragma once

// The EXIF and XMP items and the stored size of a HEIF-family file's primary
// image, as libheif finds them. exiv2 misreads the item locations of some
// HEIF layouts (an item whose place is given as an extent offset after a
// zero base offset, as ExifTool writes when it adds an item to a file that
// had none) and takes the largest image size box of the file rather than
// the primary image's; libheif reads every layout, so readers fall back on
// it when exiv2 found nothing and take the primary image's size from it.

#include <QByteArray>
#include <QByteArrayView>
#include <QSize>
#include <QString>

namespace kestrum {

struct HEIFMetadataBlocks {
    // libheif found a primary image.
    bool opens = false;
    // The primary image's size as stored (before any rotation); invalid
    // when unknown.
    QSize pixelSize;
    // The EXIF data from its TIFF header on, without the item's offset
    // field; empty when the image has none.
    QByteArray exif;
    // The XMP packet; empty when the image has none.
    QByteArray xmp;

    // Empty blocks for anything libheif cannot read as a HEIF file.
    static HEIFMetadataBlocks readFile(const QString& localPath);
    static HEIFMetadataBlocks readBytes(QByteArrayView bytes);
};

} // namespace kestrum
