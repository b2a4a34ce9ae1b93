#pragma once

#include "Kestrum/core/OptionSet.h"

namespace kestrum {

// The changes an endpoint accepts. The engine and the application check these
// before they offer or run an operation, and endpoints refuse each item of an
// operation whose flag they lack. Never stored, so it has no coded form.
struct MediaEndpointCapabilities : OptionSet<MediaEndpointCapabilities> {
    using OptionSet::OptionSet;

    static const MediaEndpointCapabilities permanentlyDelete; // delete without the Trash
    static const MediaEndpointCapabilities trash;             // move to the Trash
    static const MediaEndpointCapabilities rename;
    static const MediaEndpointCapabilities writeXMPSidecar;  // XMP in a sidecar file
    static const MediaEndpointCapabilities writeEmbeddedXMP; // XMP inside the image file
    static const MediaEndpointCapabilities updateEXIF;       // capture date, GPS, orientation corrections
    static const MediaEndpointCapabilities setFinderLabel;
    static const MediaEndpointCapabilities setUserImmutable; // lock and unlock
    static const MediaEndpointCapabilities updateMetadata;   // ratings, flags, labels, stacks, IPTC
};

inline constexpr MediaEndpointCapabilities MediaEndpointCapabilities::permanentlyDelete(1);
inline constexpr MediaEndpointCapabilities MediaEndpointCapabilities::trash(2);
inline constexpr MediaEndpointCapabilities MediaEndpointCapabilities::rename(4);
inline constexpr MediaEndpointCapabilities MediaEndpointCapabilities::writeXMPSidecar(32);
inline constexpr MediaEndpointCapabilities MediaEndpointCapabilities::writeEmbeddedXMP(64);
inline constexpr MediaEndpointCapabilities MediaEndpointCapabilities::updateEXIF(256);
inline constexpr MediaEndpointCapabilities MediaEndpointCapabilities::setFinderLabel(512);
inline constexpr MediaEndpointCapabilities MediaEndpointCapabilities::setUserImmutable(1024);
inline constexpr MediaEndpointCapabilities MediaEndpointCapabilities::updateMetadata(2048);

} // namespace kestrum
