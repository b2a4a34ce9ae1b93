#include "app/fullview/FullViewController.h"

#include "app/browser/BrowserStore.h"
#include "app/state/AppState.h"
#include "app/tabs/TabContext.h"

#include <algorithm>

namespace vantrel {

FullViewController::FullViewController(QObject* parent) : QObject(parent)
{
}

FullViewController::~FullViewController() = default;

std::optional<kestrum::SessionCullable> FullViewController::focusedCullable(const Tabs& tabs) const
{
    if (!isPresented_ || !scope_ || !scope_->focusedRef)
        return std::nullopt;
    for (const auto& tab : tabs) {
        if (tab->id() != scope_->tabID)
            continue;
        for (const kestrum::SessionCullable& item : tab->browserStore().snapshot()->snapshots()) {
            if (item.cullable.ref == *scope_->focusedRef)
                return item;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

void FullViewController::present(const std::shared_ptr<TabContext>& tab,
                                 const std::optional<kestrum::SessionCullable>& item,
                                 const std::optional<QString>& presentationID)
{
    if (!tab)
        return;
    std::optional<kestrum::CullableRef> focused;
    if (item)
        focused = item->cullable.ref;
    else if (auto anchor = tab->focusedSnapshot())
        focused = anchor->cullable.ref;
    setScope(FullViewScope{tab->id(), focused, presentationID});
    setPresented(true);
}

void FullViewController::dismiss(const Tabs&, AppState& state)
{
    setPresented(false);
    setScope(std::nullopt);
    state.requestGridFocus(false);
}

void FullViewController::navigate(int offset, bool, const std::shared_ptr<TabContext>& tab)
{
    if (!tab || !scope_ || scope_->tabID != tab->id())
        return;
    const auto& items = tab->browserStore().snapshot()->snapshots();
    if (items.empty())
        return;
    qsizetype index = 0;
    for (size_t position = 0; position < items.size(); ++position) {
        if (scope_->focusedRef && items[position].cullable.ref == *scope_->focusedRef)
            index = qsizetype(position);
    }
    const qsizetype next = std::clamp<qsizetype>(index + offset, 0, qsizetype(items.size()) - 1);
    FullViewScope moved = *scope_;
    moved.focusedRef = items[size_t(next)].cullable.ref;
    moved.focusedPresentationID.reset();
    setScope(std::move(moved));
}

void FullViewController::reconcileScope(const std::shared_ptr<TabContext>&, const Tabs&, AppState&)
{
    // Rebuilding the scope from the tab arrives with the full view.
}

bool FullViewController::toggleImageSource(const std::optional<kestrum::SessionCullable>&,
                                           const std::shared_ptr<TabContext>&)
{
    return false;
}

void FullViewController::toggleStack(const QString&, const std::shared_ptr<TabContext>&, const Tabs&, AppState&)
{
}

void FullViewController::setPresented(bool presented)
{
    if (presented == isPresented_)
        return;
    isPresented_ = presented;
    emit isPresentedChanged();
}

void FullViewController::setScope(std::optional<FullViewScope> scope)
{
    if (scope == scope_)
        return;
    scope_ = std::move(scope);
    emit scopeChanged();
}

} // namespace vantrel
