#include "Kestrum/metadata/Exiv2Access.h"

#include "Kestrum/model/EngineLoggers.h"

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

} // namespace kestrum
