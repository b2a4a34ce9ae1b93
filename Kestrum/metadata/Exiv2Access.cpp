#include "Kestrum/metadata/Exiv2Access.h"

#include "Kestrum/core/EngineLoggers.h"

#include <exiv2/exiv2.hpp>

#include <mutex>

namespace kestrum {

namespace {

std::recursive_mutex& exiv2Mutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

// exiv2 writes its warnings and errors to standard error by default; they
// describe files, not failures of ours (the calls report those), so they go
// to the debug log. Called only while the lock is held.
void logExiv2Message(int level, const char* text)
{
    QByteArray message(text);
    while (message.endsWith('\n'))
        message.chop(1);
    qCDebug(lcMediaEndpoint, "exiv2 (level %d): %s", level, message.constData());
}

void initialiseExiv2()
{
    Exiv2::LogMsg::setHandler(logExiv2Message);
    Exiv2::XmpParser::initialize();
    Exiv2::enableBMFF(true);
}

} // namespace

Exiv2Lock::Exiv2Lock()
{
    std::unique_lock lock(exiv2Mutex());
    static std::once_flag initialised;
    std::call_once(initialised, initialiseExiv2);
    lock.release(); // unlocked by the destructor
}

Exiv2Lock::~Exiv2Lock()
{
    exiv2Mutex().unlock();
}

std::string storedXMPPacket(Exiv2::Image& image)
{
    image.writeXmpFromPacket(true);
    std::string packet = image.xmpPacket();
    if (packet.empty()) {
        const Exiv2::ExifData& exif = image.exifData();
        const auto tag = exif.findKey(Exiv2::ExifKey("Exif.Image.XMLPacket"));
        if (tag != exif.end() && tag->size() > 0) {
            std::string bytes(tag->size(), '\0');
            tag->copy(reinterpret_cast<Exiv2::byte*>(bytes.data()), Exiv2::invalidByteOrder);
            packet = bytes.substr(0, bytes.find_last_not_of('\0') + 1);
        }
    }
    if (packet.empty()) {
        image.writeXmpFromPacket(false);
        packet = image.xmpPacket();
    }
    return packet;
}

} // namespace kestrum
