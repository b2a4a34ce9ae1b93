#include "app/state/BinTransferTiming.h"

#include <QCoreApplication>

namespace vantrel {

QString title(BinTransferTiming timing)
{
    switch (timing) {
    case BinTransferTiming::immediately:
        return QCoreApplication::translate("BinTransferTiming", "Immediately");
    case BinTransferTiming::reviewAndRunLater:
        return QCoreApplication::translate("BinTransferTiming", "Review and Run Later");
    }
    return {};
}

} // namespace vantrel
