#pragma once

#include "Kestrum/model/CullableRef.h"
#include "Kestrum/operations/IngestSequenceScope.h"

#include <QHash>
#include <QtGlobal>

#include <vector>

namespace kestrum {

// The numbers an ingest gives one item for its templates: its position for
// "Sequence", its source's index for "IngestSequence", and "Total".
struct IngestItemNumbering {
    qint64 sequenceIndex = 0;
    qint64 ingestSequenceIndex = 0;
    qint64 batchSize = 1;

    // The numbering of each item, in the order given. With `perSource` an
    // item is counted among the items of its own source, with
    // `acrossAllSources` among all items. An item missing from
    // `sourceIndexByRef`, or mapped to a negative index, belongs to source 0.
    static std::vector<IngestItemNumbering> forItems(const std::vector<CullableRef>& items,
                                                     const QHash<CullableRef, qint64>& sourceIndexByRef,
                                                     IngestSequenceScope scope);

    // The source index of `ref`: its mapped index, or 0 when it is missing
    // or negative.
    static qint64 sourceIndex(const CullableRef& ref, const QHash<CullableRef, qint64>& sourceIndexByRef);

    friend bool operator==(const IngestItemNumbering&, const IngestItemNumbering&) = default;
};

} // namespace kestrum
