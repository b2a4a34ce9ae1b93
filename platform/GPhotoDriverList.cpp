#include "platform/GPhotoDriverList.h"

#include "platform/PlatformLoggers.h"

#include <gphoto2/gphoto2-abilities-list.h>
#include <gphoto2/gphoto2-result.h>

#include <mutex>

namespace vantrel {

CameraAbilitiesList* GPhotoDriverList::shared()
{
    static std::mutex mutex;
    static CameraAbilitiesList* list = nullptr;
    std::lock_guard lock(mutex);
    if (list)
        return list;
    CameraAbilitiesList* loading = nullptr;
    int result = gp_abilities_list_new(&loading);
    if (result >= GP_OK)
        result = gp_abilities_list_load(loading, nullptr);
    if (result < GP_OK) {
        qCWarning(lcCameraDiscovery, "Loading the camera drivers failed: %s", gp_result_as_string(result));
        if (loading)
            gp_abilities_list_free(loading);
        return nullptr;
    }
    list = loading;
    return list;
}

} // namespace vantrel
