#pragma once

#include "persistence/base/DatabaseConnection.h"
#include "persistence/records/GeocodeCacheEntry.h"

#include <memory>
#include <optional>

namespace vantrel::persistence {

// The persistent half of the reverse-geocoding cache. Callable from any
// thread; it throws nothing: a failure is logged at debug level and counts
// as a miss or a lost write. Keys are compared exactly.
class GeocodeCacheStore {
public:
    explicit GeocodeCacheStore(std::shared_ptr<DatabaseConnection> database);

    std::optional<GeocodeCacheEntry> entry(const QString& coordinateKey) const;
    // Replaces every column of an entry stored under the same key.
    void save(const GeocodeCacheEntry& entry) const;

private:
    std::shared_ptr<DatabaseConnection> database_;
};

} // namespace vantrel::persistence
