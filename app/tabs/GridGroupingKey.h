#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QCoreApplication>
#include <QString>

namespace vantrel {

// How a tab's grid groups its items into sections. Stored by case name
// ("none", "hour", …, "location"); the cases run in the order the group
// control lists them.
KESTRUM_ENUM(GridGroupingKey, none, hour, day, week, month, year, visualSimilarity, stack, cameraModel, lens, iso,
             location)

// The title the group control shows for a key, translated.
inline QString gridGroupingKeyTitle(GridGroupingKey key)
{
    switch (key) {
    case GridGroupingKey::none:
        //: Group by option: no grouping
        return QCoreApplication::translate("GridGroupingKey", "Off");
    case GridGroupingKey::hour:
        //: Group by option: group photos by hour taken
        return QCoreApplication::translate("GridGroupingKey", "Hour");
    case GridGroupingKey::day:
        //: Group by option: group photos by day taken
        return QCoreApplication::translate("GridGroupingKey", "Day");
    case GridGroupingKey::week:
        //: Group by option: group photos by week taken
        return QCoreApplication::translate("GridGroupingKey", "Week");
    case GridGroupingKey::month:
        //: Group by option: group photos by month taken
        return QCoreApplication::translate("GridGroupingKey", "Month");
    case GridGroupingKey::year:
        //: Group by option: group photos by year taken
        return QCoreApplication::translate("GridGroupingKey", "Year");
    case GridGroupingKey::visualSimilarity:
        //: Group by option: group visually similar scenes
        return QCoreApplication::translate("GridGroupingKey", "Similar Scenes");
    case GridGroupingKey::stack:
        //: Group by option: group photos by stack
        return QCoreApplication::translate("GridGroupingKey", "Stack");
    case GridGroupingKey::cameraModel:
        //: Group by option: group photos by camera model
        return QCoreApplication::translate("GridGroupingKey", "Camera");
    case GridGroupingKey::lens:
        //: Group by option: group photos by lens model
        return QCoreApplication::translate("GridGroupingKey", "Lens");
    case GridGroupingKey::iso:
        //: Group by option: group photos by ISO speed
        return QCoreApplication::translate("GridGroupingKey", "ISO");
    case GridGroupingKey::location:
        //: Group by option: group photos by GPS location
        return QCoreApplication::translate("GridGroupingKey", "Location");
    }
    return {};
}

// The symbol name shown beside the title.
inline QString gridGroupingKeySystemImage(GridGroupingKey key)
{
    switch (key) {
    case GridGroupingKey::none:
        return QStringLiteral("clock.arrow.trianglehead.2.counterclockwise.rotate.90");
    case GridGroupingKey::hour:
        return QStringLiteral("clock");
    case GridGroupingKey::day:
        return QStringLiteral("calendar.day.timeline.left");
    case GridGroupingKey::week:
        return QStringLiteral("calendar");
    case GridGroupingKey::month:
        return QStringLiteral("calendar.badge.clock");
    case GridGroupingKey::year:
        return QStringLiteral("calendar.circle");
    case GridGroupingKey::visualSimilarity:
        return QStringLiteral("square.grid.3x3.square");
    case GridGroupingKey::stack:
        return QStringLiteral("square.stack.3d.up");
    case GridGroupingKey::cameraModel:
        return QStringLiteral("camera");
    case GridGroupingKey::lens:
        return QStringLiteral("camera.aperture");
    case GridGroupingKey::iso:
        return QStringLiteral("gauge.with.dots.needle.33percent");
    case GridGroupingKey::location:
        return QStringLiteral("location");
    }
    return {};
}

} // namespace vantrel
