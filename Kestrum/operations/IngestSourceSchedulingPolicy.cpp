#include "Kestrum/operations/IngestSourceSchedulingPolicy.h"

#include "Kestrum/operations/IngestItemNumbering.h"

namespace kestrum {

std::optional<IngestSourceSchedulingPolicy>
IngestSourceSchedulingPolicy::forItem(const CullableRef& ref, const QHash<CullableRef, qint64>& sourceIndexByRef,
                                      const QHash<qint64, IngestSourceSchedulingPolicy>& policiesBySourceIndex)
{
    const auto found = policiesBySourceIndex.constFind(IngestItemNumbering::sourceIndex(ref, sourceIndexByRef));
    if (found == policiesBySourceIndex.cend())
        return std::nullopt;
    return *found;
}

} // namespace kestrum
