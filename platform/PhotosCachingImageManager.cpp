#include "platform/PhotosCachingImageManager.h"

namespace vantrel {

PhotosCachingImageManager::~PhotosCachingImageManager() = default;

} // namespace vantrel
