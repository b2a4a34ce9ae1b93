#include "Kestrum/templates/TemplateEnvironment.h"

namespace kestrum {

const TemplateEnvironment& TemplateEnvironment::standard()
{
    // Function-local static: initialised once, thread-safe, read-only after.
    static const TemplateEnvironment environment{
        [] { return QDateTime::currentDateTimeUtc(); },
        TemplateCalendar{QTimeZone::systemTimeZone()},
        QLocale(QLocale::English, QLocale::UnitedStates),
    };
    return environment;
}

} // namespace kestrum
