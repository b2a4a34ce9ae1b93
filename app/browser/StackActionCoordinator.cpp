#include "app/browser/StackActionCoordinator.h"

namespace vantrel {

StackActionCoordinator::~StackActionCoordinator() = default;

} // namespace vantrel
