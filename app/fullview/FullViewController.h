#pragma once

#include "Kestrum/sessionmodel/SessionCullable.h"
#include "app/fullview/FullViewScope.h"

#include <QObject>

#include <memory>
#include <optional>
#include <vector>

namespace vantrel {

class AppState;
class TabContext;

// The full view's presentation controller: whether it is shown, on which
// tab and item. The operations are virtual so tests can record them.
class FullViewController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isPresented READ isPresented NOTIFY isPresentedChanged)

public:
    using Tabs = std::vector<std::shared_ptr<TabContext>>;

    explicit FullViewController(QObject* parent = nullptr);
    ~FullViewController() override;

    bool isPresented() const { return isPresented_; }
    const std::optional<FullViewScope>& scope() const { return scope_; }

    // The item the full view is focused on: the scope's focused ref looked
    // up in the tab whose id is the scope's tab; none when not shown.
    virtual std::optional<kestrum::SessionCullable> focusedCullable(const Tabs& tabs) const;

    // Shows the full view on the tab, focused on the item when one is given
    // (else on the tab's focused item).
    virtual void present(const std::shared_ptr<TabContext>& tab, const std::optional<kestrum::SessionCullable>& item,
                         const std::optional<QString>& presentationID);
    // Leaves the full view and asks the state for grid focus.
    virtual void dismiss(const Tabs& tabs, AppState& state);
    // Moves the focus within the scope by `offset` items.
    virtual void navigate(int offset, bool skipsSameItem, const std::shared_ptr<TabContext>& tab);
    // Re-synchronises the scope after the tab's items changed.
    virtual void reconcileScope(const std::shared_ptr<TabContext>& tab, const Tabs& tabs, AppState& state);
    // Switches between the RAW and the processed representation.
    virtual bool toggleImageSource(const std::optional<kestrum::SessionCullable>& focused,
                                   const std::shared_ptr<TabContext>& tab);
    virtual void toggleStack(const QString& stackID, const std::shared_ptr<TabContext>& tab, const Tabs& tabs,
                             AppState& state);

signals:
    void isPresentedChanged();
    void scopeChanged();

protected:
    void setPresented(bool presented);
    void setScope(std::optional<FullViewScope> scope);

private:
    bool isPresented_ = false;
    std::optional<FullViewScope> scope_;
};

} // namespace vantrel
