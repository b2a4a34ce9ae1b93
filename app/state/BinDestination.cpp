#include "app/state/BinDestination.h"

#include <QCoreApplication>

namespace vantrel {

QString title(BinDestination destination)
{
    switch (destination) {
    case BinDestination::specifiedFolder:
        return QCoreApplication::translate("BinDestination", "Specified Folder");
    case BinDestination::activeTabBaseFolder:
        return QCoreApplication::translate("BinDestination", "Active Tab Base Folder");
    case BinDestination::originalItemFolder:
        return QCoreApplication::translate("BinDestination", "Original Item Folder");
    case BinDestination::applePhotos:
        return QCoreApplication::translate("BinDestination", "Apple Photos");
    case BinDestination::networkLocation:
        return QCoreApplication::translate("BinDestination", "Network Location");
    case BinDestination::remoteServer:
        return QCoreApplication::translate("BinDestination", "Remote Server");
    }
    return {};
}

} // namespace vantrel
