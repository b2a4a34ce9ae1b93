#include "app/browser/ClientSelectionMode.h"

#include <QCoreApplication>

namespace vantrel {

QString clientSelectionModeTitle(ClientSelectionMode mode)
{
    switch (mode) {
    case ClientSelectionMode::filenames:
        return QCoreApplication::translate("ClientSelectionMode", "Filenames");
    case ClientSelectionMode::visibleNumbers:
        //: Client selection mode matching the image numbers currently visible in the grid.
        return QCoreApplication::translate("ClientSelectionMode", "Visible Numbers");
    }
    return {};
}

} // namespace vantrel
