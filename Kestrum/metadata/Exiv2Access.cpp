#include "Kestrum/metadata/Exiv2Access.h"

#include "Kestrum/core/Logging.h"

#include <exiv2/exiv2.hpp>

#include <mutex>

namespace kestrum {

namespace {

KESTRUM_LOGGING_CATEGORY(lcExiv2, KESTRUM_LOG_SUBSYSTEM_ENGINE, "Exiv2")

// exiv2 reports what it skips in damaged files on standard error; such
// reports belong in the engine's log.
void logExiv2Message(int level, const char* message)
{
    const QString text = QString::fromUtf8(message).trimmed();
    if (level >= Exiv2::LogMsg::error)
        qCWarning(lcExiv2).noquote() << text;
    else
        qCDebug(lcExiv2).noquote() << text;
}

void startExiv2()
{
    Exiv2::LogMsg::setHandler(logExiv2Message);
    Exiv2::XmpParser::initialize();
    Exiv2::enableBMFF(true);
}

} // namespace

void withExiv2(const std::function<void()>& body)
{
    static std::mutex mutex;
    static std::once_flag started;
    const std::lock_guard lock(mutex);
    std::call_once(started, startExiv2);
    body();
}

} // namespace kestrum
