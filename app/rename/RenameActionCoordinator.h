#pragma once

#include "Kestrum/endpoint/RenameRequest.h"
#include "Kestrum/sessionmodel/SessionCullable.h"
#include "app/rename/RenameCallbacks.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kestrum {
class Preferences;
struct MediaEndpointOperationResult;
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
    // name, or the item's own name).
    virtual std::optional<kestrum::RenameRequest> makeRenameRequest(const kestrum::SessionCullable& item,
                                                                    const QString& newBaseName) const;
    // Renames through the tab's endpoint and reports through the callbacks;
    // `done` receives the endpoint's result (none when nothing ran). Until
    // renaming arrives with its feature, nothing runs.
    virtual void rename(const std::vector<kestrum::RenameRequest>& requests, const std::shared_ptr<TabContext>& tab,
                        RenameCallbacks callbacks, RenameDone done);

private:
    std::shared_ptr<kestrum::Preferences> preferences_;
};

} // namespace vantrel
