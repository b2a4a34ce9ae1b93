#pragma once

#include "Kestrum/endpoint/MediaEndpoint.h"

#include <memory>
#include <typeinfo>

namespace kestrum {

// A question put to an endpoint: does it adopt the optional interface
// `Interface`? Built by of<Interface>() and answered through
// MediaEndpoint::answersInterfaceQuery.
class MediaEndpointInterfaceQuery {
public:
    template <typename Interface> static MediaEndpointInterfaceQuery of();

    // True when the query asks for `Interface`.
    template <typename Interface> bool is() const { return *interface_ == typeid(Interface); }

    // The answer of `endpoint` to the same question; a decorator forwards
    // the query to the endpoint it wraps with this.
    bool isAdoptedBy(const MediaEndpoint& endpoint) const { return probe_(endpoint); }

private:
    using Probe = bool (*)(const MediaEndpoint&);
    MediaEndpointInterfaceQuery(const std::type_info& interface, Probe probe) : interface_(&interface), probe_(probe) {}

    const std::type_info* interface_;
    Probe probe_;
};

// True when `endpoint` adopts `Interface`: its type implements it and it
// answers to it.
template <typename Interface> bool endpointAdopts(const MediaEndpoint& endpoint)
{
    return dynamic_cast<const Interface*>(&endpoint) != nullptr
        && endpoint.answersInterfaceQuery(MediaEndpointInterfaceQuery::of<Interface>());
}

// `endpoint` as the optional interface `Interface`, sharing its ownership;
// null when it does not adopt it (or is null).
template <typename Interface>
std::shared_ptr<Interface> adoptedInterface(const std::shared_ptr<MediaEndpoint>& endpoint)
{
    if (!endpoint || !endpointAdopts<Interface>(*endpoint))
        return nullptr;
    return std::dynamic_pointer_cast<Interface>(endpoint);
}

template <typename Interface> MediaEndpointInterfaceQuery MediaEndpointInterfaceQuery::of()
{
    return MediaEndpointInterfaceQuery(typeid(Interface), &endpointAdopts<Interface>);
}

} // namespace kestrum
