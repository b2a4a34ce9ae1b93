#pragma once

#include "Kestrum/endpoint/MediaEndpointCapabilities.h"
#include "Kestrum/model/MediaAssetKind.h"
#include "Kestrum/model/MediaEndpointKind.h"
#include "Kestrum/sessionmodel/SessionCullable.h"

#include <QCoreApplication>
#include <QPointer>
#include <QString>

#include <algorithm>
#include <memory>
#include <optional>

namespace vantrel {

class AppState;
class TabContext;

// What the sections of the grid's context menu share: titles and the
// conditions on the tab's source, read when a section is built.
namespace gridmenu {

// A title, translated for the current locale.
inline QString text(const char* source)
{
    return QCoreApplication::translate("MediaGridContextMenu", source);
}

// The source's endpoint kind; none without a source.
std::optional<kestrum::MediaEndpointKind> sourceKind(const std::shared_ptr<TabContext>& tab);
// Whether the tab has a source whose endpoint has all of `capabilities`.
bool hasCapability(const std::shared_ptr<TabContext>& tab, kestrum::MediaEndpointCapabilities capabilities);
// A source that takes metadata updates.
bool isMetadataEditable(const std::shared_ptr<TabContext>& tab);

// Whether the item has a file of `kind`.
inline bool hasKind(const kestrum::SessionCullable& item, kestrum::MediaAssetKind kind)
{
    return std::ranges::any_of(item.cullable.assets, [kind](const auto& asset) { return asset.kind == kind; });
}

// Items hold the state weakly: a command chosen after it went does nothing.
using WeakState = QPointer<AppState>;

} // namespace gridmenu
} // namespace vantrel
