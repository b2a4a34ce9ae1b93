#include "app/browser/AutoStackTimeGap.h"

#include <QCoreApplication>

namespace vantrel {

double autoStackTimeGapInterval(AutoStackTimeGap gap)
{
    switch (gap) {
    case AutoStackTimeGap::oneSecond:
        return 1;
    case AutoStackTimeGap::twoSeconds:
        return 2;
    case AutoStackTimeGap::fiveSeconds:
        return 5;
    case AutoStackTimeGap::tenSeconds:
        return 10;
    case AutoStackTimeGap::thirtySeconds:
        return 30;
    case AutoStackTimeGap::oneMinute:
        return 60;
    case AutoStackTimeGap::fiveMinutes:
        return 300;
    case AutoStackTimeGap::tenMinutes:
        return 600;
    }
    return 2;
}

QString autoStackTimeGapTitle(AutoStackTimeGap gap)
{
    const char* title = "2 seconds";
    switch (gap) {
    case AutoStackTimeGap::oneSecond:
        title = QT_TRANSLATE_NOOP("AutoStackTimeGap", "1 second");
        break;
    case AutoStackTimeGap::twoSeconds:
        title = QT_TRANSLATE_NOOP("AutoStackTimeGap", "2 seconds");
        break;
    case AutoStackTimeGap::fiveSeconds:
        title = QT_TRANSLATE_NOOP("AutoStackTimeGap", "5 seconds");
        break;
    case AutoStackTimeGap::tenSeconds:
        title = QT_TRANSLATE_NOOP("AutoStackTimeGap", "10 seconds");
        break;
    case AutoStackTimeGap::thirtySeconds:
        title = QT_TRANSLATE_NOOP("AutoStackTimeGap", "30 seconds");
        break;
    case AutoStackTimeGap::oneMinute:
        title = QT_TRANSLATE_NOOP("AutoStackTimeGap", "1 minute");
        break;
    case AutoStackTimeGap::fiveMinutes:
        title = QT_TRANSLATE_NOOP("AutoStackTimeGap", "5 minutes");
        break;
    case AutoStackTimeGap::tenMinutes:
        title = QT_TRANSLATE_NOOP("AutoStackTimeGap", "10 minutes");
        break;
    }
    return QCoreApplication::translate("AutoStackTimeGap", title);
}

std::optional<AutoStackTimeGap> autoStackTimeGapForInterval(double seconds)
{
    for (AutoStackTimeGap gap : allAutoStackTimeGaps) {
        if (autoStackTimeGapInterval(gap) == seconds)
            return gap;
    }
    return std::nullopt;
}

} // namespace vantrel
