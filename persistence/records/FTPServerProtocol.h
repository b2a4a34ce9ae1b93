#pragma once

#include "Kestrum/core/EnumNames.h"

#include <array>

namespace vantrel::persistence {

// The protocols of a saved remote server, stored by raw value and made from
// raw text by exact match ("ftps" in lower case is no protocol).
enum class FTPServerProtocol { ftp, ftps };

constexpr auto kestrumEnumCases(FTPServerProtocol*)
{
    return std::array{kestrum::EnumCase{FTPServerProtocol::ftp, "FTP"},
                      kestrum::EnumCase{FTPServerProtocol::ftps, "FTPS"}};
}

} // namespace vantrel::persistence
