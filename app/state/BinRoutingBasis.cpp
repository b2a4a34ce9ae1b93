#include "app/state/BinRoutingBasis.h"

#include <QCoreApplication>

namespace vantrel {

QString title(BinRoutingBasis basis)
{
    switch (basis) {
    case BinRoutingBasis::rating:
        return QCoreApplication::translate("BinRoutingBasis", "Rating");
    case BinRoutingBasis::colorLabel:
        return QCoreApplication::translate("BinRoutingBasis", "Color Label");
    case BinRoutingBasis::flag:
        return QCoreApplication::translate("BinRoutingBasis", "Flag");
    case BinRoutingBasis::favorite:
        return QCoreApplication::translate("BinRoutingBasis", "Favorite");
    }
    return {};
}

} // namespace vantrel
