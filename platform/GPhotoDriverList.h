#pragma once

// The camera drivers libgphoto2 knows, loaded once per process. Loading the
// list reads every driver module and is not safe to run twice at the same
// time, so everything that works with cameras takes it from here.

typedef struct _CameraAbilitiesList CameraAbilitiesList;

namespace vantrel {

class GPhotoDriverList {
public:
    // The loaded list; the first call loads it (under a lock, blocking for
    // as long as loading takes), later calls return it at once. Read-only
    // for the life of the process. Null when loading failed; the next call
    // tries again.
    static CameraAbilitiesList* shared();
};

} // namespace vantrel
