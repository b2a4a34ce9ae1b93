#pragma once

#include "Kestrum/query/CullableProjection.h"
#include "Kestrum/query/CullableQuery.h"

#include <QtGlobal>

#include <memory>

namespace kestrum {
class MediaSession;
}

namespace vantrel {

// A copy of a store's reconciliation generation taken when a request was
// made.
struct BrowserReconciliationToken {
    quint64 generation = 0;
};

// The answer to one projection request: the items that pass, the session
// that computed them (compared by identity), the query and the token.
struct BrowserProjectionResolution {
    kestrum::CullableProjection value;
    std::shared_ptr<kestrum::MediaSession> session;
    kestrum::CullableQuery query;
    BrowserReconciliationToken token;
};

} // namespace vantrel
