#include "app/tabs/TabContext.h"

#include "Kestrum/model/MediaAssetKind.h"
#include "app/browser/BrowserStore.h"

namespace vantrel {

std::optional<TabContext::AnchorPresentation> TabContext::anchorPresentation() const
{
    const auto snapshot = browserStore_->snapshot();
    const auto& anchor = snapshot->selection().anchorID;
    if (!anchor)
        return std::nullopt;
    const auto index = snapshot->indexOf(*anchor);
    if (!index)
        return std::nullopt;
    const kestrum::SessionCullable& item = snapshot->snapshots().at(size_t(*index));
    return AnchorPresentation{item.cullable.ref.rawValue, item};
}

// The name an item goes by in a toast: its first file that is neither a
// sidecar nor a companion, else its base name, else "Item".
static QString unmovedItemName(const kestrum::SessionCullable& item)
{
    for (const kestrum::MediaAsset& asset : item.cullable.assets) {
        if (asset.kind == kestrum::MediaAssetKind::xmp || asset.kind == kestrum::MediaAssetKind::companion)
            continue;
        if (asset.displayName && !asset.displayName->isEmpty())
            return *asset.displayName;
        break;
    }
    if (item.cullable.baseName && !item.cullable.baseName->isEmpty())
        return *item.cullable.baseName;
    return TabContext::tr("Item");
}

void TabContext::showUnmovedItemsToast(const std::vector<kestrum::SessionCullable>& items,
                                       const QHash<kestrum::CullableRef, QString>& reasons)
{
    if (items.empty())
        return;
    if (items.size() == 1) {
        const kestrum::SessionCullable& item = items.front();
        const QString reason = reasons.value(item.cullable.ref, tr("Workflow failed"));
        setGridToast(GridToast{QUuid::createUuid(), tr("%1 was not moved: %2").arg(unmovedItemName(item), reason)});
        return;
    }
    setGridToast(
        GridToast{QUuid::createUuid(), tr("%n items were not moved and were restored.", nullptr, int(items.size()))});
}

} // namespace vantrel
