#include "Kestrum/renditions/ImageSource.h"

#include "Kestrum/core/SpecialFile.h"
#include "Kestrum/renditions/HEIFImageSource.h"
#include "Kestrum/renditions/JXLImageSource.h"
#include "Kestrum/renditions/QtImageSource.h"

#include <QFile>

#include <algorithm>
#include <limits>

namespace kestrum {

namespace {

enum class SourceKind { qt, heif, jxl };

// Enough of the start of a file to recognise every kind, with the brand
// list of a HEIF file's 'ftyp' box.
constexpr qint64 signatureLength = 128;

SourceKind sourceKindOf(const QByteArray& head)
{
    if (HEIFImageSource::recognises(head))
        return SourceKind::heif;
    if (JXLImageSource::recognises(head))
        return SourceKind::jxl;
    return SourceKind::qt;
}

} // namespace

QSize ImageSource::fittedSize(QSize size, qint64 bound)
{
    if (!size.isValid() || size.isEmpty() || bound <= 0 || std::max(size.width(), size.height()) <= bound)
        return size;
    const int side = int(std::min<qint64>(bound, std::numeric_limits<int>::max()));
    return size.scaled(side, side, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QImage ImageSource::fitted(const QImage& image, qint64 bound)
{
    const QSize size = fittedSize(image.size(), bound);
    if (image.isNull() || size == image.size())
        return image;
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

std::unique_ptr<ImageSource> ImageSource::fromFile(const QString& path)
{
    if (isSpecialFile(path))
        return nullptr;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray head = file.read(signatureLength);
    file.close();
    switch (sourceKindOf(head)) {
    case SourceKind::heif:
        return HEIFImageSource::open(path, {});
    case SourceKind::jxl:
        return JXLImageSource::open(path, {});
    case SourceKind::qt:
        break;
    }
    return QtImageSource::open(path, {});
}

std::unique_ptr<ImageSource> ImageSource::fromData(QByteArray bytes)
{
    switch (sourceKindOf(bytes.left(signatureLength))) {
    case SourceKind::heif:
        return HEIFImageSource::open({}, std::move(bytes));
    case SourceKind::jxl:
        return JXLImageSource::open({}, std::move(bytes));
    case SourceKind::qt:
        break;
    }
    return QtImageSource::open({}, std::move(bytes));
}

} // namespace kestrum
