#include "app/tabs/FilterPresetPreviewMode.h"

#include <QCoreApplication>

namespace vantrel {

QString filterPresetPreviewModeTitle(FilterPresetPreviewMode mode)
{
    switch (mode) {
    case FilterPresetPreviewMode::off:
        return QCoreApplication::translate("FilterPresetPreviewMode", "Off");
    case FilterPresetPreviewMode::dimNonMatches:
        return QCoreApplication::translate("FilterPresetPreviewMode", "Dim Non-Matches");
    case FilterPresetPreviewMode::showMatchesOnly:
        return QCoreApplication::translate("FilterPresetPreviewMode", "Show Matches Only");
    }
    return {};
}

} // namespace vantrel
