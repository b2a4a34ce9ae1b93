#include "app/culling/DeletionActionCoordinator.h"

namespace vantrel {

DeletionActionCoordinator::~DeletionActionCoordinator() = default;

} // namespace vantrel
