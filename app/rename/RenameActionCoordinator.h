#pragma once

#include "Kestrum/endpoint/RenameRequest.h"
#include "Kestrum/sessionmodel/SessionCullable.h"
#include "app/rename/RenameCallbacks.h"

#include <QHash>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kestrum {
class Preferences;
struct MediaEndpointOperationResult;
struct MediaEndpointOperationWarning;
} // namespace kestrum

namespace vantrel {

class TabContext;

// Renames items in place and through the rename sheet. The application
// state owns one and hands it the tab and its callbacks per request.
class RenameActionCoordinator {
public:
    using RenameDone = std::function<void(std::optional<kestrum::MediaEndpointOperationResult>)>;

    explicit RenameActionCoordinator(std::shared_ptr<kestrum::Preferences> preferences = nullptr);
    virtual ~RenameActionCoordinator();

    // Whether the tab's open source can rename these items (the endpoint's
    // rename capability); false without items or without a source.
    virtual bool canRename(const std::vector<kestrum::SessionCullable>& items,
                           const std::shared_ptr<TabContext>& tab) const;
    // The request that renames `item` to the typed base name: trimmed, made
    // safe as a path component, with the extension case of
    // "rename.extensionCase"; none when there is nothing to rename (a blank
    // name, or the item's own name with every extension already in the
    // wanted case).
    virtual std::optional<kestrum::RenameRequest> makeRenameRequest(const kestrum::SessionCullable& item,
                                                                    const QString& newBaseName) const;
    // Renames through the tab's session off the GUI thread, inside a
    // structural transaction of the tab's store: the tab's per-item state
    // moves to the new refs, the renamed items are installed and shown
    // ones selected (or the full view follows), and failed items are
    // reported once through the callbacks. `done` receives the session's
    // result on the GUI thread; none, at once and with no effect, without a
    // session or without requests.
    virtual void rename(const std::vector<kestrum::RenameRequest>& requests, const std::shared_ptr<TabContext>& tab,
                        RenameCallbacks callbacks, RenameDone done);

    // The new ref of each request whose ref reads as a URL: its last path
    // component replaced by the name the endpoint resolved for it (an
    // adjusted-name warning), else by the requested name.
    static QHash<kestrum::CullableRef, kestrum::CullableRef>
    renamedRefs(const std::vector<kestrum::RenameRequest>& requests,
                const std::vector<kestrum::MediaEndpointOperationWarning>& warnings);

private:
    std::shared_ptr<kestrum::Preferences> preferences_;
};

} // namespace vantrel
