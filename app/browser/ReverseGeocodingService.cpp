#include "app/browser/ReverseGeocodingService.h"

namespace vantrel {

ReverseGeocodingService::ReverseGeocodingService(std::shared_ptr<persistence::GeocodeCacheStore> cache, QObject* parent)
    : QObject(parent), cache_(std::move(cache))
{
}

} // namespace vantrel
