#include "app/browser/MetadataActionCoordinator.h"

namespace vantrel {

MetadataActionCoordinator::~MetadataActionCoordinator() = default;

} // namespace vantrel
