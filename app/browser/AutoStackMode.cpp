#include "app/browser/AutoStackMode.h"

namespace vantrel {

std::vector<kestrum::CullableRef> AutoStackMode::selectedRefs() const
{
    const auto* selected = std::get_if<Selected>(&value_);
    return selected ? selected->refs : std::vector<kestrum::CullableRef>{};
}

qsizetype AutoStackMode::refCount() const
{
    if (const auto* selected = std::get_if<Selected>(&value_))
        return qsizetype(selected->refs.size());
    return std::holds_alternative<Surrounding>(value_) ? 1 : 0;
}

QString AutoStackMode::title() const
{
    return isSelected() ? tr("Auto Stack Selection") : tr("Auto Stack Photos");
}

QString AutoStackMode::subtitle() const
{
    if (isSelected())
        return tr("Automatically stack only the selected photos");
    if (std::holds_alternative<Surrounding>(value_))
        return tr("Automatically stack photos around the selected photo");
    return tr("Automatically stack all photos by time gap");
}

} // namespace vantrel
