#include "app/tabs/TabContext.h"

namespace vantrel {

void TabContext::showUnmovedItemsToast(const std::vector<kestrum::SessionCullable>& items,
                                       const QHash<kestrum::CullableRef, QString>& reasons)
{
    if (items.empty())
        return;
    if (items.size() == 1) {
        const auto& cullable = items.front().cullable;
        QString name;
        for (const auto& asset : cullable.assets) {
            if (!kestrum::isSidecarKind(asset.kind) && asset.displayName) {
                name = *asset.displayName;
                break;
            }
        }
        if (name.isEmpty())
            name = cullable.baseName.value_or(tr("Item"));
        const QString reason = reasons.value(cullable.ref, tr("Workflow failed"));
        gridToastMessage_ = tr("%1 was not moved: %2").arg(name, reason);
    } else {
        gridToastMessage_ = tr("%1 items were not moved and were restored.").arg(items.size());
    }
    emit gridToastMessageChanged();
}

} // namespace vantrel
