#pragma once

// Values the model tests share.

#include "Kestrum/model/PersistentMediaSourceID.h"
#include "Kestrum/model/XMPWritePlacement.h"

namespace kestrum::test {

// A remote server's source, identified by its bookmark's identity.
inline const PersistentMediaSourceID ftpServerSource{MediaEndpointKind::ftp, "6f1c2b7e-0a3d-4e8b-9c55-1d2e3f4a5b6c"};

// One-letter placements keep tables of write policies readable.
inline constexpr auto S = XMPWritePlacement::sidecar;
inline constexpr auto E = XMPWritePlacement::embedded;

} // namespace kestrum::test
