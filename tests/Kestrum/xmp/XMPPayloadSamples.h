#pragma once

// A payload with every field of every part present, each holding a value
// distinct from its neighbours, for round trips and differences. Its IPTC
// blocks are fullCore() and fullExtension() of IPTCSamples.h.

#include "../metadata/IPTCSamples.h"

#include "Kestrum/xmp/XMPPayload.h"

#include <QTimeZone>

namespace vantrel::test::samples {

inline XMPWorkflow fullWorkflow()
{
    return XMPWorkflow{4,
                       ColorLabel::green,
                       "Camera Firmware 1.2",
                       "Editor 7.0",
                       QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0), QTimeZone::utc()),
                       QDateTime(QDate(2024, 5, 2), QTime(11, 0, 0, 500), QTimeZone::utc()),
                       QDateTime(QDate(2024, 5, 3), QTime(12, 0, 0), QTimeZone::utc())};
}

inline VantrelMetadata fullVantrel()
{
    return VantrelMetadata{true, false, QStringLiteral("6F1C2B7E-0A3D-4E8B-9C55-1D2E3F4A5B6C"), 2};
}

inline XMPCrop fullCrop()
{
    return XMPCrop{true, false, 0.125, 0.25, 0.875, 0.75, -2.5, 1};
}

inline XMPPayload fullPayload()
{
    return XMPPayload{fullCore(), fullExtension(), fullWorkflow(), fullVantrel(), fullCrop()};
}

} // namespace vantrel::test::samples
