#include "app/iptc/IPTCUndoCoordinator.h"

namespace vantrel {

IPTCUndoCoordinator::~IPTCUndoCoordinator() = default;

} // namespace vantrel
