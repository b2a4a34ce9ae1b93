#include "app/browser/AutoStackPopoverModel.h"

#include "app/tabs/TabContext.h"

#include <QUuid>

#include <unordered_set>

namespace vantrel {

namespace {

QString autoStackPhotoCount(qint64 count)
{
    return count == 1 ? QCoreApplication::translate("AutoStackPopoverModel", "1 photo")
                      : QCoreApplication::translate("AutoStackPopoverModel", "%1 photos").arg(count);
}

QString autoStackFlag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

AutoStackSettings AutoStackSettings::of(const TabContext& tab)
{
    AutoStackSettings settings;
    settings.timeGap = tab.autoStackTimeGap();
    settings.minimumSize = tab.autoStackMinimumSize();
    settings.clearsExistingStacks = tab.autoStackClearsExistingStacks();
    settings.isSortedByCaptureDate = tab.cullableQuery().sort.key == kestrum::SortKey::captureDate;
    settings.allowsStacking = tab.allowsStacking();
    return settings;
}

bool AutoStackPopoverModel::canPreview() const
{
    return settings.allowsStacking && settings.isSortedByCaptureDate && (!mode.isSelected() || mode.refCount() >= 2);
}

bool AutoStackPopoverModel::canCreateStacks() const
{
    return settings.allowsStacking && !proposal.isEmpty() && settings.isSortedByCaptureDate &&
           (!mode.isSelected() || mode.refCount() >= 2) && !isPreviewing && !isApplying;
}

QString AutoStackPopoverModel::previewTaskKey() const
{
    return QStringList{QString::number(settings.timeGap, 'g', 17),
                       QString::number(settings.minimumSize),
                       autoStackFlag(settings.clearsExistingStacks),
                       autoStackFlag(settings.isSortedByCaptureDate),
                       QString::number(mode.refCount()),
                       autoStackFlag(settings.allowsStacking)}
        .join(QLatin1Char('-'));
}

QString AutoStackPopoverModel::createButtonTitle() const
{
    return isApplying ? tr("Creating Stacks…") : tr("Create Stacks");
}

QStringList AutoStackPopoverModel::previewLines() const
{
    if (proposal.isEmpty())
        return {tr("No stacks will be created with current settings")};
    const qint64 stacks = qint64(proposal.groups.size());
    const qint64 photos = qint64(proposal.itemCount());
    return {stacks == 1 ? tr("Will create 1 stack") : tr("Will create %1 stacks").arg(stacks),
            photos == 1 ? tr("Grouping 1 photo") : tr("Grouping %1 photos").arg(photos)};
}

QString AutoStackPopoverModel::minimumSizeLabel() const
{
    return autoStackPhotoCount(settings.minimumSize);
}

QString AutoStackPopoverModel::minimumSizeCaption() const
{
    return settings.minimumSize == 1 ? tr("Only create stacks with at least 1 photo")
                                     : tr("Only create stacks with at least %1 photos").arg(settings.minimumSize);
}

std::vector<kestrum::CullableRef>
AutoStackPopoverModel::missingDetailRefs(const std::vector<kestrum::SessionCullable>& items) const
{
    const std::vector<kestrum::CullableRef> selected = mode.selectedRefs();
    const std::unordered_set<kestrum::CullableRef> scope(selected.begin(), selected.end());
    std::vector<kestrum::CullableRef> missing;
    for (const kestrum::SessionCullable& item : items) {
        if (mode.isSelected() && !scope.contains(item.cullable.ref))
            continue;
        if (!item.detailsAreComplete)
            missing.push_back(item.cullable.ref);
    }
    return missing;
}

kestrum::AutoStackScope AutoStackPopoverModel::scope() const
{
    if (const auto* selected = std::get_if<AutoStackMode::Selected>(&mode.value()))
        return kestrum::AutoStackScope::selected({selected->refs.begin(), selected->refs.end()});
    if (const auto* surrounding = std::get_if<AutoStackMode::Surrounding>(&mode.value()))
        return kestrum::AutoStackScope::surrounding(surrounding->anchor);
    return kestrum::AutoStackScope::all();
}

std::vector<kestrum::CullableRef>
AutoStackPopoverModel::stackedRefsToClear(const std::vector<kestrum::SessionCullable>& items,
                                          const kestrum::AutoStackProposal& applied) const
{
    std::unordered_set<kestrum::CullableRef> scope;
    const bool everyItem = std::holds_alternative<AutoStackMode::Global>(mode.value());
    if (mode.isSelected()) {
        const std::vector<kestrum::CullableRef> selected = mode.selectedRefs();
        scope.insert(selected.begin(), selected.end());
    } else if (!everyItem) {
        for (const auto& group : applied.groups)
            scope.insert(group.begin(), group.end());
    }
    std::vector<kestrum::CullableRef> refs;
    for (const kestrum::SessionCullable& item : items) {
        if (!everyItem && !scope.contains(item.cullable.ref))
            continue;
        if (item.details && item.details->metadata && item.details->metadata->payload.vantrel.stackId)
            refs.push_back(item.cullable.ref);
    }
    return refs;
}

QString AutoStackPopoverModel::makeStackID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace vantrel
