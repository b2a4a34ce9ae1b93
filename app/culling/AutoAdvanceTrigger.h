#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QSet>
#include <QString>

namespace vantrel {

// The kinds of culling command that may move on to the next item; stored by
// their case names ("rating", "colorLabel", "favorite", "flag", "reject").
KESTRUM_ENUM(AutoAdvanceTrigger, rating, colorLabel, favorite, flag, reject)

inline size_t qHash(AutoAdvanceTrigger trigger, size_t seed = 0) noexcept
{
    return ::qHash(int(trigger), seed);
}

// The stored texts of every trigger joined by commas: the value used when
// the preference is absent.
QString allAutoAdvanceTriggersText();

// The triggers a comma-separated text names; empty parts and unknown texts
// are skipped.
QSet<AutoAdvanceTrigger> parseAutoAdvanceTriggers(const QString& text);

} // namespace vantrel
