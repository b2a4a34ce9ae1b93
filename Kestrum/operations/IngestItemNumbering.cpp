#include "Kestrum/operations/IngestItemNumbering.h"

namespace kestrum {

qint64 IngestItemNumbering::sourceIndex(const CullableRef& ref, const QHash<CullableRef, qint64>& sourceIndexByRef)
{
    const auto found = sourceIndexByRef.constFind(ref);
    return found == sourceIndexByRef.cend() || *found < 0 ? 0 : *found;
}

std::vector<IngestItemNumbering> IngestItemNumbering::forItems(const std::vector<CullableRef>& items,
                                                               const QHash<CullableRef, qint64>& sourceIndexByRef,
                                                               IngestSequenceScope scope)
{
    std::vector<qint64> sources;
    sources.reserve(items.size());
    QHash<qint64, qint64> itemsPerSource;
    for (const auto& ref : items) {
        sources.push_back(sourceIndex(ref, sourceIndexByRef));
        ++itemsPerSource[sources.back()];
    }

    const auto total = qint64(items.size());
    std::vector<IngestItemNumbering> out;
    out.reserve(items.size());
    QHash<qint64, qint64> seenPerSource;
    for (qint64 position = 0; position < total; ++position) {
        const qint64 source = sources[size_t(position)];
        const qint64 positionInSource = seenPerSource[source]++;
        if (scope == IngestSequenceScope::perSource)
            out.push_back({positionInSource, source, itemsPerSource.value(source)});
        else
            out.push_back({position, source, total});
    }
    return out;
}

} // namespace kestrum
