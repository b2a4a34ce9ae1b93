#include "app/rename/RenameActionCoordinator.h"

#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/endpoint/MediaEndpointCapabilities.h"
#include "Kestrum/endpoint/MediaEndpointOperationResult.h"
#include "Kestrum/templates/TemplateStringUtilities.h"
#include "app/rename/ExtensionCasePreference.h"
#include "app/tabs/TabContext.h"

namespace vantrel {

RenameActionCoordinator::RenameActionCoordinator(std::shared_ptr<kestrum::Preferences> preferences)
    : preferences_(std::move(preferences))
{
}

RenameActionCoordinator::~RenameActionCoordinator() = default;

bool RenameActionCoordinator::canRename(const std::vector<kestrum::SessionCullable>& items,
                                        const std::shared_ptr<TabContext>& tab) const
{
    if (items.empty() || !tab || !tab->sourceContext() || !tab->sourceContext()->endpoint)
        return false;
    return tab->sourceContext()->endpoint->capabilities().contains(kestrum::MediaEndpointCapabilities::rename);
}

std::optional<kestrum::RenameRequest> RenameActionCoordinator::makeRenameRequest(const kestrum::SessionCullable& item,
                                                                                 const QString& newBaseName) const
{
    const QString trimmed = newBaseName.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QString safeName = kestrum::TemplateStringUtilities::sanitizePathComponent(trimmed);
    if (item.cullable.baseName && safeName == *item.cullable.baseName)
        return std::nullopt;
    return kestrum::RenameRequest{item.cullable.ref, safeName, kestrum::NameCollisionPolicy::skip,
                                  extensionCaseFromPreferences(preferences_.get())};
}

void RenameActionCoordinator::rename(const std::vector<kestrum::RenameRequest>&, const std::shared_ptr<TabContext>&,
                                     RenameCallbacks, RenameDone done)
{
    if (done)
        done(std::nullopt);
}

} // namespace vantrel
