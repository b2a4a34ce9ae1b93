#pragma once

#include <QObject>

#include <memory>

namespace vantrel::persistence {
class GeocodeCacheStore;
}

namespace vantrel {

// Place names for coordinates, over the database's geocode cache; created
// once the database is open.
class ReverseGeocodingService : public QObject {
    Q_OBJECT

public:
    explicit ReverseGeocodingService(std::shared_ptr<persistence::GeocodeCacheStore> cache, QObject* parent = nullptr);

    const std::shared_ptr<persistence::GeocodeCacheStore>& cache() const { return cache_; }

private:
    std::shared_ptr<persistence::GeocodeCacheStore> cache_;
};

} // namespace vantrel
