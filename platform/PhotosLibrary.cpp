#include "platform/PhotosLibrary.h"

namespace vantrel {

PhotosLibrary::~PhotosLibrary() = default;

} // namespace vantrel
