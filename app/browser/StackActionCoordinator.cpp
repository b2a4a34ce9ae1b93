#include "app/browser/StackActionCoordinator.h"

#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/endpoint/MediaEndpointCapabilities.h"
#include "Kestrum/model/XMPWritePolicy.h"
#include "Kestrum/renditions/ImageAssetPreference.h"
#include "Kestrum/session/MediaSession.h"
#include "app/common/BackgroundCall.h"
#include "app/state/XMPWritePolicyPreferences.h"
#include "app/tabs/TabContext.h"

#include <QSet>
#include <QUuid>

namespace vantrel {

namespace {

constexpr kestrum::ImageAssetPreference stackAssetPreference = kestrum::ImageAssetPreference::rawThenProcessed;

std::vector<kestrum::CullableRef> stackRefs(const std::vector<kestrum::SessionCullable>& items)
{
    std::vector<kestrum::CullableRef> refs;
    for (const kestrum::SessionCullable& item : items)
        refs.push_back(item.cullable.ref);
    return refs;
}

std::optional<QString> stackIDOf(const kestrum::SessionCullable& item)
{
    if (!item.details || !item.details->metadata)
        return std::nullopt;
    return item.details->metadata->payload.vantrel.stackId;
}

QString newStackID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// Runs `edit` off the GUI thread, then refreshes the tab.
void runStackEdit(const std::shared_ptr<TabContext>& tab, const std::shared_ptr<kestrum::MediaSession>& session,
                  TabRefreshCallback refresh, std::function<void(kestrum::MediaSession&, std::stop_token)> edit)
{
    if (!tab || !session)
        return;
    auto finish = [tab, session, refresh] {
        if (refresh)
            refresh(tab, session, {});
    };
    runInBackground(
        tab.get(), {}, [session, edit](std::stop_token stop) { edit(*session, stop); }, finish,
        [finish](std::exception_ptr) { finish(); });
}

} // namespace

StackActionCoordinator::StackActionCoordinator(std::shared_ptr<kestrum::Preferences> preferences)
    : preferences_(std::move(preferences))
{
}

StackActionCoordinator::~StackActionCoordinator() = default;

kestrum::XMPWritePolicy StackActionCoordinator::writePolicy() const
{
    return xmpWritePolicyFromPreferences(preferences_.get());
}

std::shared_ptr<kestrum::MediaSession>
StackActionCoordinator::sessionForStacking(const std::shared_ptr<TabContext>& tab) const
{
    if (!tab || !tab->allowsStacking() || !tab->sourceContext() || !tab->sourceContext()->endpoint ||
        !tab->sourceContext()->endpoint->capabilities().contains(kestrum::MediaEndpointCapabilities::updateMetadata))
        return nullptr;
    return tab->mediaSession();
}

void StackActionCoordinator::createStack(const std::vector<kestrum::SessionCullable>& items,
                                         const std::shared_ptr<kestrum::MediaSession>& session,
                                         TabRefreshCallback refresh, const std::shared_ptr<TabContext>& tab)
{
    const auto refs = stackRefs(items);
    const QString stackID = newStackID();
    runStackEdit(tab, session, std::move(refresh),
                 [refs, stackID, policy = writePolicy()](kestrum::MediaSession& s, std::stop_token stop) {
                     s.createStack(refs, stackID, stackAssetPreference, policy, stop);
                 });
}

void StackActionCoordinator::removeFromStack(const std::vector<kestrum::SessionCullable>& items,
                                             const std::shared_ptr<kestrum::MediaSession>& session,
                                             TabRefreshCallback refresh, const std::shared_ptr<TabContext>& tab)
{
    const auto refs = stackRefs(items);
    runStackEdit(tab, session, std::move(refresh),
                 [refs, policy = writePolicy()](kestrum::MediaSession& s, std::stop_token stop) {
                     s.removeFromStacks(refs, stackAssetPreference, policy, stop);
                 });
}

void StackActionCoordinator::dissolveStacks(const std::vector<kestrum::SessionCullable>& items,
                                            const std::shared_ptr<kestrum::MediaSession>& session,
                                            TabRefreshCallback refresh, const std::shared_ptr<TabContext>& tab)
{
    QStringList stackIDs;
    for (const kestrum::SessionCullable& item : items) {
        if (const auto stackID = stackIDOf(item); stackID && !stackIDs.contains(*stackID))
            stackIDs << *stackID;
    }
    runStackEdit(tab, session, std::move(refresh),
                 [stackIDs, policy = writePolicy()](kestrum::MediaSession& s, std::stop_token stop) {
                     for (const QString& stackID : stackIDs)
                         s.dissolveStack(stackID, stackAssetPreference, policy, stop);
                 });
}

void StackActionCoordinator::stackDroppedItems(const kestrum::StackDisplayItem& target,
                                               const std::vector<kestrum::SessionCullable>& dropped,
                                               const std::shared_ptr<TabContext>& tab,
                                               const std::shared_ptr<kestrum::MediaSession>& session,
                                               TabRefreshCallback refresh)
{
    std::vector<kestrum::CullableRef> droppedRefs;
    for (const kestrum::SessionCullable& item : dropped) {
        if (item.cullable.ref != target.snapshot.cullable.ref)
            droppedRefs.push_back(item.cullable.ref);
    }
    if (droppedRefs.empty())
        return;
    if (target.stack) {
        const QString stackID = target.stack->id;
        const auto& members = target.stack->memberRefs;
        const bool allMembers = std::all_of(droppedRefs.begin(), droppedRefs.end(), [&members](const auto& ref) {
            return std::find(members.begin(), members.end(), ref) != members.end();
        });
        const std::int64_t position = target.stackPosition.value_or(0);
        runStackEdit(tab, session, std::move(refresh),
                     [droppedRefs, stackID, allMembers, position, policy = writePolicy()](kestrum::MediaSession& s,
                                                                                          std::stop_token stop) {
                         if (allMembers)
                             s.reorderStackMembers(droppedRefs, position, stackAssetPreference, policy, stop);
                         else
                             s.addToStack(droppedRefs, stackID, position, stackAssetPreference, policy, stop);
                     });
        return;
    }
    std::vector<kestrum::CullableRef> members{target.snapshot.cullable.ref};
    members.insert(members.end(), droppedRefs.begin(), droppedRefs.end());
    const QString stackID = newStackID();
    runStackEdit(tab, session, std::move(refresh),
                 [members, stackID, policy = writePolicy()](kestrum::MediaSession& s, std::stop_token stop) {
                     s.createStack(members, stackID, stackAssetPreference, policy, stop);
                 });
}

void StackActionCoordinator::setStackHero(const kestrum::CullableRef& ref, const std::shared_ptr<TabContext>& tab,
                                          std::function<void()> completion)
{
    const auto session = tab ? tab->mediaSession() : nullptr;
    if (!session) {
        if (completion)
            completion();
        return;
    }
    runStackEdit(
        tab, session,
        [completion](const std::shared_ptr<TabContext>&, const std::shared_ptr<kestrum::MediaSession>&,
                     std::function<void()>) {
            if (completion)
                completion();
        },
        [ref, policy = writePolicy()](kestrum::MediaSession& s, std::stop_token stop) {
            s.reorderStackMembers({ref}, 0, stackAssetPreference, policy, stop);
        });
}

} // namespace vantrel
