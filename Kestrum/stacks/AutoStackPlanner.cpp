#include "Kestrum/stacks/AutoStackPlanner.h"

#include "Kestrum/core/TextCompare.h"
#include "Kestrum/stacks/StackIndex.h"

#include <QDateTime>

#include <algorithm>
#include <unordered_map>

namespace kestrum {

namespace {

struct AutoStackCandidate {
    CullableRef ref;
    QDateTime date;
};

std::optional<QDateTime> autoStackCaptureDate(const SessionCullable& item)
{
    if (!item.details || !item.details->exif)
        return std::nullopt;
    const auto timestamp = item.details->exif->data.captureTimestamp();
    if (!timestamp || !timestamp->date.isValid())
        return std::nullopt;
    return timestamp->date;
}

// Whether `later` lies at most `gap` seconds after `earlier`.
bool withinAutoStackGap(const QDateTime& earlier, const QDateTime& later, double gap)
{
    return static_cast<double>(earlier.msecsTo(later)) / 1000.0 <= gap;
}

std::vector<const SessionCullable*> autoStackScopeItems(const std::vector<SessionCullable>& items,
                                                        const AutoStackScope& scope)
{
    std::vector<const SessionCullable*> selected;
    if (const auto* chosen = std::get_if<AutoStackScope::Selected>(&scope.value)) {
        for (const auto& item : items) {
            if (chosen->refs.contains(item.cullable.ref))
                selected.push_back(&item);
        }
    } else if (const auto* visible = std::get_if<AutoStackScope::Visible>(&scope.value)) {
        std::unordered_map<CullableRef, const SessionCullable*> byRef;
        for (const auto& item : items)
            byRef.try_emplace(item.cullable.ref, &item);
        for (const auto& ref : visible->refs) {
            if (const auto found = byRef.find(ref); found != byRef.end())
                selected.push_back(found->second);
        }
    } else {
        for (const auto& item : items)
            selected.push_back(&item);
    }
    return selected;
}

} // namespace

AutoStackProposal AutoStackPlanner::propose(const std::vector<SessionCullable>& items, const AutoStackScope& scope,
                                            std::int64_t minimumSize, AutoStackExistingStackPolicy existingStackPolicy,
                                            double gap)
{
    const auto effectiveMinimumSize = static_cast<std::size_t>(minimumSize >= 3 ? minimumSize : 2);
    const StackIndex index(items);

    std::vector<AutoStackCandidate> candidates;
    for (const SessionCullable* item : autoStackScopeItems(items, scope)) {
        if (existingStackPolicy == AutoStackExistingStackPolicy::exclude && index.stack(item->cullable.ref))
            continue;
        if (auto date = autoStackCaptureDate(*item))
            candidates.push_back(AutoStackCandidate{item->cullable.ref, std::move(*date)});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const AutoStackCandidate& a, const AutoStackCandidate& b) {
                         if (a.date != b.date)
                             return a.date < b.date;
                         return localizedStandardLess(a.ref.rawValue, b.ref.rawValue);
                     });

    AutoStackProposal proposal;
    const auto refsOf = [&](std::size_t first, std::size_t end) {
        std::vector<CullableRef> group;
        for (auto i = first; i < end; ++i)
            group.push_back(candidates[i].ref);
        return group;
    };

    if (const auto* around = std::get_if<AutoStackScope::Surrounding>(&scope.value)) {
        const auto target = std::find_if(candidates.begin(), candidates.end(),
                                         [&](const AutoStackCandidate& c) { return c.ref == around->target; });
        if (target == candidates.end())
            return proposal;
        auto first = static_cast<std::size_t>(target - candidates.begin());
        auto last = first;
        while (first > 0 && withinAutoStackGap(candidates[first - 1].date, candidates[first].date, gap))
            --first;
        while (last + 1 < candidates.size() &&
               withinAutoStackGap(candidates[last].date, candidates[last + 1].date, gap))
            ++last;
        if (last - first + 1 >= effectiveMinimumSize)
            proposal.groups.push_back(refsOf(first, last + 1));
        return proposal;
    }

    std::size_t runStart = 0;
    for (std::size_t i = 1; i <= candidates.size(); ++i) {
        if (i < candidates.size() && withinAutoStackGap(candidates[i - 1].date, candidates[i].date, gap))
            continue;
        if (i - runStart >= effectiveMinimumSize)
            proposal.groups.push_back(refsOf(runStart, i));
        runStart = i;
    }
    return proposal;
}

} // namespace kestrum
