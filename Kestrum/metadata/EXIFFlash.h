#pragma once

#include "Kestrum/metadata/EXIFEnumCases.h"

#include <array>

namespace kestrum {

// EXIF Flash: exactly the listed codes. A value that is not one of them names
// no case, even when its individual bits would make sense.
enum class EXIFFlash : qint64 {
    noFlash = 0x00,
    fired = 0x01,
    firedReturnNotDetected = 0x05,
    firedReturnDetected = 0x07,
    onDidNotFire = 0x08,
    onFired = 0x09,
    onFiredReturnNotDetected = 0x0D,
    onFiredReturnDetected = 0x0F,
    off = 0x10,
    autoDidNotFire = 0x18,
    autoFired = 0x19,
    autoFiredReturnNotDetected = 0x1D,
    autoFiredReturnDetected = 0x1F,
    noFlashFunction = 0x20,
    firedRedEyeReduction = 0x41,
    firedRedEyeReturnNotDetected = 0x45,
    firedRedEyeReturnDetected = 0x47,
    onFiredRedEyeReduction = 0x49,
    onFiredRedEyeReturnNotDetected = 0x4D,
    onFiredRedEyeReturnDetected = 0x4F,
    autoFiredRedEyeReduction = 0x59,
    autoFiredRedEyeReturnNotDetected = 0x5D,
    autoFiredRedEyeReturnDetected = 0x5F,
};

constexpr auto exifEnumCases(EXIFFlash*)
{
    using E = EXIFFlash;
    return std::array{
        EXIFEnumCase{E::noFlash, "No Flash"},
        EXIFEnumCase{E::fired, "Fired"},
        EXIFEnumCase{E::firedReturnNotDetected, "Fired, Return Not Detected"},
        EXIFEnumCase{E::firedReturnDetected, "Fired, Return Detected"},
        EXIFEnumCase{E::onDidNotFire, "On, Did Not Fire"},
        EXIFEnumCase{E::onFired, "On, Fired"},
        EXIFEnumCase{E::onFiredReturnNotDetected, "On, Fired, Return Not Detected"},
        EXIFEnumCase{E::onFiredReturnDetected, "On, Fired, Return Detected"},
        EXIFEnumCase{E::off, "Off"},
        EXIFEnumCase{E::autoDidNotFire, "Auto, Did Not Fire"},
        EXIFEnumCase{E::autoFired, "Auto, Fired"},
        EXIFEnumCase{E::autoFiredReturnNotDetected, "Auto, Fired, Return Not Detected"},
        EXIFEnumCase{E::autoFiredReturnDetected, "Auto, Fired, Return Detected"},
        EXIFEnumCase{E::noFlashFunction, "No Flash Function"},
        EXIFEnumCase{E::firedRedEyeReduction, "Fired, Red-Eye Reduction"},
        EXIFEnumCase{E::firedRedEyeReturnNotDetected, "Fired, Red-Eye, Return Not Detected"},
        EXIFEnumCase{E::firedRedEyeReturnDetected, "Fired, Red-Eye, Return Detected"},
        EXIFEnumCase{E::onFiredRedEyeReduction, "On, Fired, Red-Eye Reduction"},
        EXIFEnumCase{E::onFiredRedEyeReturnNotDetected, "On, Fired, Red-Eye, Return Not Detected"},
        EXIFEnumCase{E::onFiredRedEyeReturnDetected, "On, Fired, Red-Eye, Return Detected"},
        EXIFEnumCase{E::autoFiredRedEyeReduction, "Auto, Fired, Red-Eye Reduction"},
        EXIFEnumCase{E::autoFiredRedEyeReturnNotDetected, "Auto, Fired, Red-Eye, Return Not Detected"},
        EXIFEnumCase{E::autoFiredRedEyeReturnDetected, "Auto, Fired, Red-Eye, Return Detected"},
    };
}

// Whether the flash fired: false only for the cases that say it did not.
constexpr bool didFire(EXIFFlash flash)
{
    switch (flash) {
    case EXIFFlash::noFlash:
    case EXIFFlash::onDidNotFire:
    case EXIFFlash::off:
    case EXIFFlash::autoDidNotFire:
    case EXIFFlash::noFlashFunction:
        return false;
    default:
        return true;
    }
}

} // namespace kestrum
