#include "Kestrum/metadata/EXIFEnumCases.h"

namespace kestrum::detail {

void throwUnknownEXIFRawValue(qint64 raw)
{
    throw DecodingError(DecodingError::Kind::dataCorrupted,
                        QStringLiteral("%1 is not the raw value of any case").arg(raw));
}

} // namespace kestrum::detail
