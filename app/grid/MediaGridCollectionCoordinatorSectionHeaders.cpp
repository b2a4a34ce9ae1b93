#include "app/grid/MediaGridCollectionCoordinator.h"

// Placeholder bodies: section headers are being written.
namespace vantrel {

void MediaGridCollectionCoordinator::configureSectionHeader(MediaGridSectionHeader&, int) {}
void MediaGridCollectionCoordinator::scrollToSection(int) {}

} // namespace vantrel
