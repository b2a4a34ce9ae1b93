#include "app/rename/RenameActionCoordinator.h"

namespace vantrel {

RenameActionCoordinator::~RenameActionCoordinator() = default;

} // namespace vantrel
