#include "app/bins/ActiveBinPreset.h"
#include "app/bins/BinActionCoordinator.h"
#include "app/common/ActionTitle.h"
#include "app/grid/MediaGridContextMenu.h"
#include "app/grid/MediaGridContextMenuSupport.h"
#include "app/state/AppState.h"

#include <QAction>
#include <QMenu>

namespace vantrel {

namespace {

// The submenu shows at most this many bins, one per bin shortcut.
constexpr std::size_t maximumMenuBins = 9;

} // namespace

void MediaGridContextMenu::addBinItems(QMenu& menu, const Targets& targets, const std::shared_ptr<TabContext>& tab,
                                       AppState& state)
{
    if (!state.binsEnabled())
        return;
    const std::optional<ActiveBinPreset> active = ActiveBinPreset::load(state.persistenceStore());
    if (!active || active->configuration.bins.empty())
        return;
    const bool reviewsLater = active->configuration.transferTiming == BinTransferTiming::reviewAndRunLater;
    const gridmenu::WeakState weakState(&state);

    auto* bins = new QMenu(actionTitle(gridmenu::text("Bins")), &menu);
    menu.addMenu(bins);
    const std::vector<BinDefinition>& definitions = active->configuration.bins;
    for (std::size_t index = 0; index < definitions.size() && index < maximumMenuBins; ++index) {
        const BinDefinition& bin = definitions[index];
        const QString title = reviewsLater ? gridmenu::text("Assign to ") + bin.name : bin.actionTitle();
        QAction* item = makeItem(title, bins, [weakState, targets, tab, binIndex = int(index)] {
            if (weakState)
                assignToBin(*weakState, targets, tab, binIndex);
        });
        item->setEnabled(bin.hasConfiguredDestination());
        bins->addAction(item);
    }
    if (reviewsLater && state.binActionCoordinator().hasBinAssignment(targets, tab, state.makeBinActionContext())) {
        bins->addSeparator();
        bins->addAction(makeItem(gridmenu::text("Remove Bin Assignment"), bins, [weakState, targets, tab] {
            if (weakState)
                removeBinAssignment(*weakState, targets, tab);
        }));
    }
    menu.addSeparator();
}

void MediaGridContextMenu::assignToBin(AppState& state, const Targets& targets, const std::shared_ptr<TabContext>& tab,
                                       int binIndex)
{
    const BinActionContext context = state.makeBinActionContext();
    state.binActionCoordinator().assignToBin(targets, tab, binIndex, context);
}

void MediaGridContextMenu::removeBinAssignment(AppState& state, const Targets& targets,
                                               const std::shared_ptr<TabContext>& tab)
{
    const BinActionContext context = state.makeBinActionContext();
    state.binActionCoordinator().removeBinAssignment(targets, tab, context);
}

} // namespace vantrel
