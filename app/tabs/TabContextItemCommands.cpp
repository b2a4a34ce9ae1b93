#include "app/tabs/TabContext.h"

namespace vantrel {

void TabContext::setIsCustomOrderActive(bool active)
{
    if (active == isCustomOrderActive_)
        return;
    isCustomOrderActive_ = active;
    emit isCustomOrderActiveChanged();
}

} // namespace vantrel
