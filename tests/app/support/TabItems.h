#pragma once

#include "Kestrum/sessionmodel/SessionCullable.h"
#include "app/browser/BrowserStore.h"
#include "app/tabs/TabContext.h"

#include <QStringList>

#include <vector>

namespace vantrel::test {

// An item of the endpoint "test" named `name`.
inline kestrum::SessionCullable tabItem(const QString& name)
{
    kestrum::Cullable cullable;
    cullable.ref = kestrum::CullableRef{kestrum::MediaEndpointID{QStringLiteral("test")}, name};
    cullable.baseName = name;
    return kestrum::SessionCullable(std::move(cullable));
}

// One tabItem per name, in order.
inline std::vector<kestrum::SessionCullable> tabItems(const QStringList& names)
{
    std::vector<kestrum::SessionCullable> items;
    for (const QString& name : names)
        items.push_back(tabItem(name));
    return items;
}

// Shows `names` in the tab, in that order, and selects `selected` (the
// first of them becomes the anchor).
inline void showItems(TabContext& tab, const QStringList& names, const QStringList& selected = {})
{
    const std::vector<kestrum::SessionCullable> items = tabItems(names);
    tab.browserStore().replaceSourceSnapshots(items);
    tab.browserStore().setProjectedSnapshots(items);
    tab.applyProjection();
    if (!selected.isEmpty())
        tab.selectRawRefs(QSet<QString>(selected.begin(), selected.end()), selected.front());
}

// The text of the tab's grid toast, none without a toast.
inline std::optional<QString> toastMessage(const TabContext& tab)
{
    if (!tab.gridToast())
        return std::nullopt;
    return tab.gridToast()->message;
}

inline QStringList names(const std::vector<kestrum::SessionCullable>& items)
{
    QStringList result;
    for (const auto& item : items)
        result << item.cullable.ref.rawValue;
    return result;
}

} // namespace vantrel::test
