#pragma once

namespace vantrel {

// The sheets the workspace presents for items chosen in a tab.
enum class ItemSheet { mediaTransfer, rename, quickWorkflow, iptcFindReplace };

// Whether the sheet is built yet. A command whose sheet is not is offered
// disabled (and its shortcut does nothing) rather than opening an empty
// placeholder. Turn a sheet on here together with its content in the
// workspace.
constexpr bool isItemSheetAvailable(ItemSheet sheet)
{
    switch (sheet) {
    case ItemSheet::mediaTransfer:
    case ItemSheet::rename:
    case ItemSheet::quickWorkflow:
    case ItemSheet::iptcFindReplace:
        return false;
    }
    return false;
}

} // namespace vantrel
