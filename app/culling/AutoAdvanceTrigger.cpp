#include "app/culling/AutoAdvanceTrigger.h"

#include <QStringList>

namespace vantrel {

QString allAutoAdvanceTriggersText()
{
    QStringList texts;
    for (const auto& entry : kestrum::enumCases<AutoAdvanceTrigger>())
        texts << kestrum::toString(entry.value);
    return texts.join(QLatin1Char(','));
}

QSet<AutoAdvanceTrigger> parseAutoAdvanceTriggers(const QString& text)
{
    QSet<AutoAdvanceTrigger> triggers;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (const auto trigger = kestrum::enumFromString<AutoAdvanceTrigger>(part))
            triggers.insert(*trigger);
    }
    return triggers;
}

} // namespace vantrel
