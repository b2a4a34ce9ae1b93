#include "app/tabs/CameraCatalogProgress.h"

#include <QCoreApplication>

namespace vantrel {

QString cameraCatalogProgressTitle(int discoveredItemCount)
{
    if (discoveredItemCount < 1)
        return QCoreApplication::translate("SourceSessionCoordinator", "Reading Camera\u2026");
    // The base language agrees the noun with the count; translations give
    // their plural forms through %n.
    return discoveredItemCount == 1
               ? QCoreApplication::translate("SourceSessionCoordinator", "Reading Camera \u2014 %n item found", nullptr,
                                             discoveredItemCount)
               : QCoreApplication::translate("SourceSessionCoordinator", "Reading Camera \u2014 %n items found",
                                             nullptr, discoveredItemCount);
}

} // namespace vantrel
