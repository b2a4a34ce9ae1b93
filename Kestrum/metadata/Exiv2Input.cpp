#include "Kestrum/metadata/Exiv2Input.h"

#include "Kestrum/metadata/JPEGHeader.h"

#include <QBuffer>
#include <QFile>

#include <exiv2/exiv2.hpp>

namespace kestrum {

Exiv2Input Exiv2Input::ofFile(const QString& localPath)
{
    Exiv2Input input;
    input.path_ = localPath;
    QFile file(localPath);
    // A file that does not open here is left for exiv2 to fail on.
    if (!file.open(QIODevice::ReadOnly))
        return input;
    JPEGHeader header = JPEGHeader::read(file);
    switch (header.outcome()) {
    case JPEGHeader::Outcome::notJPEG:
        break;
    case JPEGHeader::Outcome::read:
        input.header_ = header.bytes();
        input.source_ = Source::fileHeader;
        break;
    case JPEGHeader::Outcome::broken:
        input.unreadable_ = true;
        break;
    }
    return input;
}

Exiv2Input Exiv2Input::ofBytes(QByteArrayView bytes)
{
    Exiv2Input input;
    input.source_ = Source::bytes;
    input.bytes_ = bytes;
    QBuffer buffer;
    buffer.setData(QByteArray::fromRawData(bytes.data(), bytes.size()));
    if (!buffer.open(QIODevice::ReadOnly))
        return input;
    const JPEGHeader header = JPEGHeader::read(buffer);
    if (header.outcome() == JPEGHeader::Outcome::read)
        input.bytes_ = bytes.first(header.bytes().size());
    else if (header.outcome() == JPEGHeader::Outcome::broken)
        input.unreadable_ = true;
    return input;
}

std::unique_ptr<Exiv2::BasicIo> Exiv2Input::io() const
{
    if (unreadable_)
        return nullptr;
    if (source_ != Source::file) {
        const QByteArrayView memory = source_ == Source::bytes ? bytes_ : QByteArrayView(header_);
        return std::make_unique<Exiv2::MemIo>(reinterpret_cast<const Exiv2::byte*>(memory.data()), long(memory.size()));
    }
    // A file I/O object of our own: exiv2 would otherwise read paths that
    // look like URLs ("http://...") over the network.
    return std::make_unique<Exiv2::FileIo>(QFile::encodeName(path_).toStdString());
}

} // namespace kestrum
