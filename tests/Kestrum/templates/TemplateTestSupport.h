#pragma once

#include "Kestrum/metadata/AltLang.h"
#include "Kestrum/templates/TemplateEnvironment.h"
#include "Kestrum/templates/TemplateRenderer.h"

#include "tests/support/UTCDateTime.h"

#include <QDateTime>
#include <QTimeZone>

namespace kestrum::testing {

// A renderer whose clock stands still at `now`, with the Gregorian calendar
// in `zone` and US English names, so that date texts do not depend on the
// machine's clock or time zone.
inline TemplateRenderer fixedRenderer(const QDateTime& now, const QTimeZone& zone = QTimeZone::utc(),
                                      const QLocale& locale = QLocale(QLocale::English, QLocale::UnitedStates))
{
    return TemplateRenderer(TemplateEnvironment{[now] { return now; }, TemplateCalendar{zone}, locale});
}

using vantrel::test::utc;

// The two output styles, short enough for tables of cases.
inline constexpr auto displayStyle = TemplateOutputStyle::display;
inline constexpr auto pathStyle = TemplateOutputStyle::path;

inline AltLang alt(const QString& text)
{
    return AltLang::fromText(text);
}

} // namespace kestrum::testing
